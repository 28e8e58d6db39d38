#include "VideoQualityAnalyzer.h"

#include "FrameReader.h"
#include "MediaError.h"

#include <QPainter>
#include <QtConcurrent>
#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <qcoro/qcorofuture.h>

namespace {

constexpr double fullHdPixels = 1920.0 * 1080.0;
constexpr int sampleCount = 8;
constexpr int comparisonSide = 64;

// The red, green and blue bytes of `image` drawn scaled into a zeroed width × height bitmap.
QByteArray rgbBytes(const QImage& image, int width, int height)
{
    QImage bitmap(width, height, QImage::Format_RGBX8888);
    if (bitmap.isNull()) {
        return {};
    }
    bitmap.fill(0u);
    {
        QPainter painter(&bitmap);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(QRect(0, 0, width, height), image);
    }
    QByteArray bytes;
    bytes.reserve(qsizetype(width) * height * 3);
    for (int y = 0; y < height; ++y) {
        // RGBX8888 holds R, G, B, X in memory on every byte order.
        const uchar* row = bitmap.constScanLine(y);
        for (int x = 0; x < width; ++x) {
            bytes.append(reinterpret_cast<const char*>(row + x * 4), 3);
        }
    }
    return bytes;
}

} // namespace

QCoro::Task<double> VideoQualityAnalyzer::analyzeMotion(QString path)
{
    // Awaited into a named local: GCC 12 mishandles co_await inside a larger expression.
    const QFuture<double> work = QtConcurrent::run([path] { return measureMotion(path); });
    const double motion = co_await work;
    co_return motion;
}

double VideoQualityAnalyzer::measureMotion(const QString& path)
{
    std::unique_ptr<FrameReader> reader;
    try {
        reader = std::make_unique<FrameReader>(path);
    } catch (const MediaError&) {
        return unmeasuredMotion;
    }
    const double duration = reader->duration();
    if (!(duration > 0)) {
        return unmeasuredMotion;
    }
    QList<QImage> frames;
    for (int i = 0; i < sampleCount; ++i) {
        // Midpoints of eight equal segments, on a 1/600 s grid.
        const double seconds = std::round((i + 0.5) * duration * 0.125 * 600) / 600;
        try {
            frames.append(reader->frameAt(seconds, QSize(comparisonSide, comparisonSide)));
        } catch (const MediaError&) {
            // A frame that cannot be decoded is left out.
        }
    }
    return motion(frames);
}

double VideoQualityAnalyzer::motion(const QList<QImage>& frames)
{
    if (frames.size() < 2) {
        return unmeasuredMotion;
    }
    double sum = 0;
    int count = 0;
    for (qsizetype i = 1; i < frames.size(); ++i) {
        if (const std::optional<double> difference = frameDifference(frames[i - 1], frames[i])) {
            sum += *difference;
            ++count;
        }
    }
    if (count == 0) {
        return unmeasuredMotion;
    }
    return std::min(sum / count / 30.0, 1.0);
}

std::optional<double> VideoQualityAnalyzer::frameDifference(const QImage& first, const QImage& second)
{
    const int width = std::min(first.width(), second.width());
    const int height = std::min(first.height(), second.height());
    if (width < 1 || height < 1) {
        return std::nullopt;
    }
    const int comparisonWidth = std::min(width, comparisonSide);
    const int comparisonHeight = std::min(height, comparisonSide);
    const QByteArray a = rgbBytes(first, comparisonWidth, comparisonHeight);
    const QByteArray b = rgbBytes(second, comparisonWidth, comparisonHeight);
    if (a.isEmpty() || b.isEmpty()) {
        return std::nullopt;
    }
    qint64 total = 0;
    for (qsizetype i = 0; i < a.size(); ++i) {
        total += std::abs(int(uchar(a[i])) - int(uchar(b[i])));
    }
    return double(total) / double(a.size());
}

double VideoQualityAnalyzer::bitsPerPixel(qint64 bitrate, qint64 width, qint64 height)
{
    if (bitrate < 1 || width < 1 || height < 1) {
        return 0;
    }
    return double(bitrate) / (double(width) * double(height));
}

qint64 VideoQualityAnalyzer::videoQualityScore(qint64 width, qint64 height, double bitsPerPixel,
                                               double motion)
{
    if (!(bitsPerPixel > 0)) {
        return 0;
    }
    const double pixels = double(width * height);
    const double target = targetBitsPerPixel(width, height, motion);
    const double floor = 0.15 * target;
    double raw = (bitsPerPixel - floor) / (target - floor) * 100;
    if (!(raw >= 0)) {
        raw = 0;
    }
    // A negative frame size must not turn the score negative.
    const double resolutionFactor = std::clamp(pixels / fullHdPixels, 0.0, 1.0);
    const double score = resolutionFactor * raw;
    if (!(score < 9.2e18)) {
        return score >= 9.2e18 ? std::numeric_limits<qint64>::max() : 0;
    }
    return qint64(score);
}

double VideoQualityAnalyzer::targetBitsPerPixel(qint64 width, qint64 height, double motion)
{
    const double pixels = double(width * height);
    const double scale = pixels < fullHdPixels ? 1.0 : std::sqrt(fullHdPixels / pixels);
    return (motion * 3.9 + 1.1) * scale;
}

VideoQualityAnalyzer::EncodeJudgement VideoQualityAnalyzer::judgeEncode(qint64 width, qint64 height,
                                                                        qint64 bitrate, qint64 budgetBitrate,
                                                                        double motion)
{
    EncodeJudgement judgement;
    judgement.bitsPerPixel = bitsPerPixel(bitrate, width, height);
    judgement.targetBitsPerPixel = targetBitsPerPixel(width, height, motion);
    const bool unhindered = budgetBitrate > 0 && bitrate > 0 &&
                            double(bitrate) <= unhinderedShareOfBudget * double(budgetBitrate);
    const double judged =
        unhindered ? std::max(judgement.bitsPerPixel, judgement.targetBitsPerPixel) : judgement.bitsPerPixel;
    judgement.score = videoQualityScore(width, height, judged, motion);
    return judgement;
}
