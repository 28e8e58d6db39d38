#pragma once

#include "Error.h"

// The error of the video encoder: domain "VistrelEncoder", a code and its message.
class EncoderError : public Error {
public:
    EncoderError(int code, QString message);

    static EncoderError noVideoTrack();
    static EncoderError unreadableTrackProperties();
    static EncoderError unreadableCodecInformation();
    static EncoderError analysisFailed(const QString& planMessage);
    static EncoderError sourceTooLarge(qint64 width, qint64 height, double frameRate);
    static EncoderError passthroughReaderFailed(const QString& reason);
    static EncoderError passthroughWriterFailed(const QString& reason);
    static EncoderError passthroughAppendFailed(qint64 appended);
    static EncoderError passthroughIncomplete(int readerStatus, int writerStatus);
    static EncoderError noCompressionSession(const QString& reason);
    static EncoderError encodingIncomplete(qint64 read, qint64 encoded, qint64 written);
    static EncoderError writeFailed(const QString& muxerText);
    static EncoderError analysisTimedOut(int seconds);

    QString localizedDescription() const override { return message_; }
    QString typeName() const override;
    int code() const override { return code_; }

    static const QString domain;

private:
    int code_;
    QString message_;
};
