#include "EncoderError.h"

#include "OutputPlan.h"

#include <QLocale>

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

EncoderError EncoderError::sourceTooLarge(qint64 width, qint64 height, double frameRate,
                                          const QString& storedSize, const QString& pixelAspect)
{
    const QString stored =
        storedSize.isEmpty()
            ? QString()
            : QStringLiteral(" (stored %1 with pixels %2 wide)").arg(storedSize, pixelAspect);
    return EncoderError(5,
                        QStringLiteral("Video too large to encode: %1×%2%3 at %4 fps. The most is 8,912,896 "
                                       "pixels a frame, 8,444 on a side, 534,773,760 a second and 300 "
                                       "frames a second.")
                            .arg(width)
                            .arg(height)
                            .arg(stored, QString::number(frameRate)));
}

EncoderError EncoderError::sourceTooLong(double duration, qint64 frames)
{
    const QLocale english(QLocale::English);
    return EncoderError(6, QStringLiteral("Video too long to encode: %1 s (%2 frames). The most is %3 s and "
                                          "%4 frames.")
                               .arg(english.toString(qint64(duration)), english.toString(frames),
                                    english.toString(qint64(OutputPlan::maxDuration)),
                                    english.toString(OutputPlan::maxFrameCount)));
}

EncoderError EncoderError::unsupportedTurn(double degrees)
{
    return EncoderError(7, QStringLiteral("Unsupported video orientation: the video is shown turned by %1°; "
                                          "only quarter turns are supported.")
                               .arg(QString::number(degrees, 'g', 4)));
}

EncoderError EncoderError::mirroredVideo()
{
    return EncoderError(7, QStringLiteral("Unsupported video orientation: the video is shown mirrored; "
                                          "mirrored videos are not supported."));
}

EncoderError EncoderError::unsupportedPixelFormat(const QString& format)
{
    return EncoderError(8, QStringLiteral("Unsupported pixel format: %1.").arg(format));
}

EncoderError EncoderError::noVideoFrames()
{
    return EncoderError(9, QStringLiteral("The video track holds no frame that can be decoded."));
}

EncoderError EncoderError::sourceCutShort(double framesEnd, double duration)
{
    return EncoderError(14, QStringLiteral("The file is cut short: its video stops at %1 s of the %2 s it "
                                           "states. It may be incomplete or damaged.")
                                .arg(QString::number(framesEnd, 'f', 1), QString::number(duration, 'f', 1)));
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
