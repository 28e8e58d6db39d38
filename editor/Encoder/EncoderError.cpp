#include "EncoderError.h"

const QString EncoderError::domain = QStringLiteral("VistrelEncoder");

EncoderError::EncoderError(int code, QString message) : code_(code), message_(std::move(message)) {}

QString EncoderError::typeName() const
{
    return domain;
}

EncoderError EncoderError::noVideoTrack()
{
    return EncoderError(1, QStringLiteral("No video track found"));
}

EncoderError EncoderError::unreadableTrackProperties()
{
    return EncoderError(
        2, QStringLiteral("Unsupported or unreadable video format. Could not read track properties."));
}

EncoderError EncoderError::unreadableCodecInformation()
{
    return EncoderError(3, QStringLiteral("Unsupported video format. Could not read codec information."));
}

EncoderError EncoderError::analysisFailed(const QString& planMessage)
{
    return EncoderError(4, planMessage);
}

EncoderError EncoderError::sourceTooLarge(qint64 width, qint64 height, double frameRate)
{
    return EncoderError(5, QStringLiteral("Video too large to encode: %1×%2 at %3 fps. The most is 8,912,896 "
                                          "pixels a frame, 8,444 on a side and 534,773,760 a second.")
                               .arg(width)
                               .arg(height)
                               .arg(QString::number(frameRate)));
}

EncoderError EncoderError::passthroughReaderFailed(const QString& reason)
{
    return EncoderError(10, QStringLiteral("Passthrough: AVAssetReader failed to start — ") +
                                (reason.isEmpty() ? QStringLiteral("unknown") : reason));
}

EncoderError EncoderError::passthroughWriterFailed(const QString& reason)
{
    return EncoderError(11, QStringLiteral("Passthrough: AVAssetWriter failed to start — ") +
                                (reason.isEmpty() ? QStringLiteral("unknown") : reason));
}

EncoderError EncoderError::passthroughAppendFailed(qint64 appended)
{
    return EncoderError(12, QStringLiteral("Passthrough: failed to append frame %1").arg(appended));
}

EncoderError EncoderError::passthroughIncomplete(int readerStatus, int writerStatus)
{
    return EncoderError(
        13,
        QStringLiteral("Passthrough: incomplete — reader=%1 writer=%2").arg(readerStatus).arg(writerStatus));
}

EncoderError EncoderError::noCompressionSession(const QString& reason)
{
    return EncoderError(20, QStringLiteral("Failed to create compression session: ") + reason);
}

EncoderError EncoderError::encodingIncomplete(qint64 read, qint64 encoded, qint64 written)
{
    return EncoderError(21, QStringLiteral("Encoding incomplete — read=%1 encoded=%2 written=%3")
                                .arg(read)
                                .arg(encoded)
                                .arg(written));
}

EncoderError EncoderError::writeFailed(const QString& muxerText)
{
    return EncoderError(22, muxerText);
}

EncoderError EncoderError::analysisTimedOut(int seconds)
{
    return EncoderError(999, QStringLiteral("Analysis timed out after %1 seconds").arg(seconds));
}
