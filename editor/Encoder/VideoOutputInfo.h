#pragma once

#include "PublishedObject.h"

// What the output will be and, after a job, what it became. Written on the main thread.
class VideoOutputInfo : public PublishedObject {
    Q_OBJECT
    Q_PROPERTY(qint64 width READ width NOTIFY changed)
    Q_PROPERTY(qint64 height READ height NOTIFY changed)
    Q_PROPERTY(double frameRate READ frameRate NOTIFY changed)
    Q_PROPERTY(double baseLayerFrameRate READ baseLayerFrameRate NOTIFY changed)
    Q_PROPERTY(qint64 targetBitrate READ targetBitrate NOTIFY changed)
    Q_PROPERTY(qint64 estimatedFileSize READ estimatedFileSize NOTIFY changed)
    Q_PROPERTY(qint64 actualFileSize READ actualFileSize NOTIFY changed)
    Q_PROPERTY(double actualCompressionRatio READ actualCompressionRatio NOTIFY changed)
    Q_PROPERTY(QString colorPrimaries READ colorPrimaries NOTIFY changed)
    Q_PROPERTY(QString transferFunction READ transferFunction NOTIFY changed)
    Q_PROPERTY(QString colorMatrix READ colorMatrix NOTIFY changed)

public:
    explicit VideoOutputInfo(QObject* parent = nullptr) : PublishedObject(parent) {}

    // The output's stored size: even, in the source's stored orientation (see the encoder).
    qint64 width() const { return width_; }
    qint64 height() const { return height_; }
    double frameRate() const { return frameRate_; }
    double baseLayerFrameRate() const { return baseLayerFrameRate_; }
    qint64 targetBitrate() const { return targetBitrate_; }
    qint64 estimatedFileSize() const { return estimatedFileSize_; }
    qint64 actualFileSize() const { return actualFileSize_; }
    double actualCompressionRatio() const { return actualCompressionRatio_; }
    QString colorPrimaries() const { return colorPrimaries_; }
    QString transferFunction() const { return transferFunction_; }
    QString colorMatrix() const { return colorMatrix_; }

    void setWidth(qint64 value) { assign(width_, value); }
    void setHeight(qint64 value) { assign(height_, value); }
    void setFrameRate(double value) { assign(frameRate_, value); }
    void setBaseLayerFrameRate(double value) { assign(baseLayerFrameRate_, value); }
    void setTargetBitrate(qint64 value) { assign(targetBitrate_, value); }
    void setEstimatedFileSize(qint64 value) { assign(estimatedFileSize_, value); }
    void setActualFileSize(qint64 value) { assign(actualFileSize_, value); }
    void setActualCompressionRatio(double value) { assign(actualCompressionRatio_, value); }
    void setColorPrimaries(const QString& value) { assign(colorPrimaries_, value); }
    void setTransferFunction(const QString& value) { assign(transferFunction_, value); }
    void setColorMatrix(const QString& value) { assign(colorMatrix_, value); }

private:
    qint64 width_ = 0;
    qint64 height_ = 0;
    double frameRate_ = 0;
    double baseLayerFrameRate_ = 0;
    qint64 targetBitrate_ = 0;
    qint64 estimatedFileSize_ = 0;
    qint64 actualFileSize_ = 0;
    double actualCompressionRatio_ = 0;
    QString colorPrimaries_ = QStringLiteral("rec709");
    QString transferFunction_ = QStringLiteral("rec709");
    QString colorMatrix_ = QStringLiteral("rec709");
};
