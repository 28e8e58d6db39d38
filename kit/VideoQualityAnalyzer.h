#pragma once

#include <QImage>
#include <QList>
#include <QString>
#include <optional>
#include <qcoro/qcorotask.h>

// Rates how well a wallpaper video is encoded for its content: a motion estimate from eight sampled
// frames, the data rate per pixel, and a score of that rate against a motion-dependent target.
class VideoQualityAnalyzer {
public:
    VideoQualityAnalyzer() = delete;

    // The motion estimate that stands for "not measured".
    static constexpr double unmeasuredMotion = 0.5;

    // Motion of the movie at `path` in 0…1; unmeasuredMotion when it cannot be measured. The frames
    // are decoded off the calling thread, one after the other.
    static QCoro::Task<double> analyzeMotion(QString path);
    // Bits per pixel and second; 0 when an argument is below 1.
    static double bitsPerPixel(qint64 bitrate, qint64 width, qint64 height);
    // 0 or more; 100 where the data rate exactly meets the target for the motion and frame size.
    static qint64 videoQualityScore(qint64 width, qint64 height, double bitsPerPixel, double motion);
    // The data rate per pixel that scores 100: it grows with motion and shrinks above 1920 × 1080.
    static double targetBitsPerPixel(qint64 width, qint64 height, double motion);

    // An encoder that spent at most this share of the rate it was given was held back by nothing:
    // its content needed no more than it spent.
    static constexpr double unhinderedShareOfBudget = 0.8;
    // How an encode is judged: the data rate it spent against the rate its content needs.
    struct EncodeJudgement {
        qint64 score = 0;
        double bitsPerPixel = 0;
        double targetBitsPerPixel = 0;
    };
    // The score of an encode that spent `bitrate` where its encoder was allowed `budgetBitrate` (0
    // when it had no budget, a copy): a picture that compresses well leaves the budget unspent and
    // meets its target, however few bits it needed; one that took its whole budget is scored by
    // the rate it spent.
    static EncodeJudgement judgeEncode(qint64 width, qint64 height, qint64 bitrate, qint64 budgetBitrate,
                                       double motion);

    // Steps of analyzeMotion. The motion of frames in time order: the mean difference of neighbours
    // over 30, at most 1; unmeasuredMotion when fewer than two frames or no pair can be compared.
    static double motion(const QList<QImage>& frames);
    // Mean absolute difference of the RGB bytes (0…255) of two images drawn at a common size of at
    // most 64 × 64; nothing when either has no pixels.
    static std::optional<double> frameDifference(const QImage& first, const QImage& second);

private:
    static double measureMotion(const QString& path);
};
