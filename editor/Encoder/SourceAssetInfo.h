#pragma once

#include "EncodingFailure.h"

#include "PublishedObject.h"
#include <optional>

// What the source movie is, as analysis found it. Written on the main thread.
class SourceAssetInfo : public PublishedObject {
    Q_OBJECT
    Q_PROPERTY(QString url READ url NOTIFY changed)
    Q_PROPERTY(QString fileName READ fileName NOTIFY changed)
    Q_PROPERTY(qint64 fileSize READ fileSize NOTIFY changed)
    Q_PROPERTY(double duration READ duration NOTIFY changed)
    Q_PROPERTY(qint64 width READ width NOTIFY changed)
    Q_PROPERTY(qint64 height READ height NOTIFY changed)
    Q_PROPERTY(double frameRate READ frameRate NOTIFY changed)
    Q_PROPERTY(QString codecType READ codecType NOTIFY changed)
    Q_PROPERTY(bool hasAudio READ hasAudio NOTIFY changed)
    Q_PROPERTY(double bitrate READ bitrate NOTIFY changed)
    Q_PROPERTY(bool isAnalyzed READ isAnalyzed NOTIFY changed)
    Q_PROPERTY(QString analysisError READ analysisErrorText NOTIFY changed)

public:
    explicit SourceAssetInfo(QObject* parent = nullptr) : PublishedObject(parent) {}

    // Empty for a composition.
    QString url() const { return url_; }
    QString fileName() const { return fileName_; }
    qint64 fileSize() const { return fileSize_; }
    double duration() const { return duration_; }
    qint64 width() const { return width_; }
    qint64 height() const { return height_; }
    double frameRate() const { return frameRate_; }
    QString codecType() const { return codecType_; }
    bool hasAudio() const { return hasAudio_; }
    double bitrate() const { return bitrate_; }
    bool isAnalyzed() const { return isAnalyzed_; }
    std::optional<EncodingFailure> analysisError() const { return analysisError_; }
    QString analysisErrorText() const { return analysisError_ ? analysisError_->message : QString(); }

    void setUrl(const QString& value) { assign(url_, value); }
    void setFileName(const QString& value) { assign(fileName_, value); }
    void setFileSize(qint64 value) { assign(fileSize_, value); }
    void setDuration(double value) { assign(duration_, value); }
    void setWidth(qint64 value) { assign(width_, value); }
    void setHeight(qint64 value) { assign(height_, value); }
    void setFrameRate(double value) { assign(frameRate_, value); }
    void setCodecType(const QString& value) { assign(codecType_, value); }
    void setHasAudio(bool value) { assign(hasAudio_, value); }
    void setBitrate(double value) { assign(bitrate_, value); }
    void setIsAnalyzed(bool value) { assign(isAnalyzed_, value); }
    void setAnalysisError(const std::optional<EncodingFailure>& value) { assign(analysisError_, value); }

    // Every field back to its initial value.
    void reset();

private:
    QString url_;
    QString fileName_;
    qint64 fileSize_ = 0;
    double duration_ = 0;
    qint64 width_ = 0;
    qint64 height_ = 0;
    double frameRate_ = 0;
    QString codecType_;
    bool hasAudio_ = false;
    double bitrate_ = 0;
    bool isAnalyzed_ = false;
    std::optional<EncodingFailure> analysisError_;
};
