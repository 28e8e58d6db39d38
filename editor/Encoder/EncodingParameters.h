#pragma once

#include "PublishedObject.h"

// What the user chose for the encode. Written on the main thread.
class EncodingParameters : public PublishedObject {
    Q_OBJECT
    Q_PROPERTY(double compressionPercentage READ compressionPercentage NOTIFY changed)
    Q_PROPERTY(bool includeAudio READ includeAudio WRITE setIncludeAudio NOTIFY changed)
    Q_PROPERTY(qint64 gopSize READ gopSize NOTIFY changed)

public:
    explicit EncodingParameters(QObject* parent = nullptr) : PublishedObject(parent) {}

    // The quality percentage, 0 to 100; 100 keeps the source bit rate.
    double compressionPercentage() const { return compressionPercentage_; }
    bool includeAudio() const { return includeAudio_; }
    // The largest distance between key frames, in frames.
    qint64 gopSize() const { return gopSize_; }

    void setCompressionPercentage(double value) { assign(compressionPercentage_, value); }
    void setIncludeAudio(bool value)
    {
        if (includeAudio_ != value) {
            assign(includeAudio_, value);
            emit includeAudioChanged();
        }
    }
    void setGopSize(qint64 value) { assign(gopSize_, value); }

signals:
    void includeAudioChanged();

private:
    double compressionPercentage_ = 100.0;
    bool includeAudio_ = true;
    qint64 gopSize_ = 60;
};
