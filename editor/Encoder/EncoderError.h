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
    // `storedSize` and `pixelAspect` (as "64:45") are named when the pixels are not square.
    static EncoderError sourceTooLarge(qint64 width, qint64 height, double frameRate,
                                       const QString& storedSize = {}, const QString& pixelAspect = {});
    static EncoderError sourceTooLong(double duration, qint64 frames);
    // A display matrix that turns by other than quarter turns (clockwise degrees), or that mirrors.
    static EncoderError unsupportedTurn(double degrees);
    static EncoderError mirroredVideo();
    // `format` names the pixel format, or says what the file states of it.
    static EncoderError unsupportedPixelFormat(const QString& format);
    static EncoderError noVideoFrames();
    // The file's listed samples end past the end of the file: its video stops at `framesEnd` seconds.
    static EncoderError sourceCutShort(double framesEnd, double duration);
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
