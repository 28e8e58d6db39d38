#pragma once

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QJsonObject>
#include <QList>
#include <QStringList>
#include <optional>
#include <qcoro/qcorotask.h>

// Finds the few colours that dominate an image (k-means over coarse, filtered samples of a small
// working copy) and names them with plain colour words through the nearest Oklab prototype.
class DominantColorExtractor {
public:
    struct Configuration {
        // `colorCount` is clamped to 1…5.
        explicit Configuration(int colorCount = 3, double maxImageSize = 200, double minSaturation = 0.15,
                               int maxIterations = 20);

        int colorCount;       // clusters
        double maxImageSize;  // longer side of the working copy, in pixels
        double minSaturation; // least saturation (0…1) of a clustered sample
        int maxIterations;    // k-means rounds at most
    };

    struct Oklab {
        double L = 0;
        double a = 0;
        double b = 0;
        double chroma = 0;
    };

    struct DominantColor {
        double red = 0; // sRGB, 0…1
        double green = 0;
        double blue = 0;
        double prominence = 0; // share of the clustered samples, 0…1

        DominantColor() = default;
        DominantColor(double red, double green, double blue, double prominence);
        // The colour's sRGB components; an invalid colour gives black.
        DominantColor(const QColor& color, double prominence);

        bool operator==(const DominantColor& other) const = default;

        // "#RRGGBB", each component × 255 truncated.
        QString hexString() const;
        QString colorName() const;
        Oklab oklab() const;
        QColor color() const;

        static double oklabDistance(const Oklab& first, const Oklab& second);
        // Almost achromatic colours (chroma below 0.02) are "white" or "black" by lightness; any other
        // colour takes the name of its nearest prototype.
        static QString nearestColorName(const Oklab& color);

        QJsonObject toJson() const;
        // Strict: throws DecodingError unless all four numbers are there.
        static DominantColor fromJson(const QJsonObject& json);
        static std::optional<QByteArray> encodeList(const QList<DominantColor>& colors);
        static std::optional<QList<DominantColor>> decodeList(const QByteArray& data);
    };

    struct Sample {
        double red;
        double green;
        double blue;
    };

    explicit DominantColorExtractor(Configuration config = Configuration());

    const Configuration& config() const { return config_; }

    // Most prominent first, at most colorCount; empty when nothing can be sampled. The work runs off
    // the calling thread.
    QCoro::Task<QList<DominantColor>> dominantColors(QImage image) const;
    // Decodes the bytes (PNG, JPEG, HEIC, …) first; bytes that are no image give an empty list.
    QCoro::Task<QList<DominantColor>> dominantColors(QByteArray imageData) const;
    // The distinct names of the dominant colours, in their order.
    QCoro::Task<QStringList> colorNames(QImage image) const;
    QCoro::Task<QStringList> colorNames(QByteArray imageData) const;

    // Steps of the above, synchronous.
    QList<DominantColor> extract(const QImage& image) const;
    // The working copy's pixels on a grid of about 50 columns, row by row, as premultiplied RGB.
    static QList<Sample> pixelSamples(const QImage& workingCopy);
    // k-means of `samples` into at most `count` colours, most prominent first.
    QList<DominantColor> cluster(const QList<Sample>& samples, int count) const;

private:
    static QStringList names(const QList<DominantColor>& colors);

    Configuration config_;
};
