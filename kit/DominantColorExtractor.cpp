/*
 * Finds the main colours of an image and gives them plain names. The image is scaled down, sampled
 * on a grid, reduced to vivid samples and grouped by k-means in RGB; each group's mean becomes a
 * colour, with its share of the samples as prominence. Names come from a separate step that
 * converts a colour to Oklab and looks for the nearest entry in a fixed table. The coroutines run
 * the extraction on a worker thread and share no mutable state with it. The colours can also be
 * written to and read from JSON.
 */
#include "DominantColorExtractor.h"

#include "DecodingError.h"
#include "HeifImageFormat.h"
#include "StrictJson.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QPainter>
#include <QtConcurrent>
#include <algorithm>
#include <cmath>
#include <limits>
#include <qcoro/qcorofuture.h>

namespace {

using DominantColor = DominantColorExtractor::DominantColor;
using Oklab = DominantColorExtractor::Oklab;
using Sample = DominantColorExtractor::Sample;

// A named reference point in Oklab. Several entries share a name to cover the light, dark and dull
// forms of that colour.
struct ColorPrototype {
    QString identifier;
    double L;
    double a;
    double b;
};

// Undoes the sRGB transfer curve, mixes the linear channels into three cone responses, takes their
// cube roots and mixes those into lightness and two colour axes. White (1, 1, 1) gives l, m and s
// of about 1, hence L near 1 and a and b near 0; any other grey also ends with almost no chroma.
Oklab toOklab(double red, double green, double blue)
{
    const auto linear = [](double c) {
        // sRGB is linear near black: 0.04 becomes about 0.0031, while 0.5 takes the power branch
        // and becomes about 0.214.
        return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    const double r = linear(red);
    const double g = linear(green);
    const double b = linear(blue);
    // std::cbrt keeps the sign of negative values.
    const double l = std::cbrt(0.4122214708 * r + 0.5363325363 * g + 0.0514459929 * b);
    const double m = std::cbrt(0.2119034982 * r + 0.6806995451 * g + 0.1073969566 * b);
    const double s = std::cbrt(0.0883024619 * r + 0.2817188376 * g + 0.6299787005 * b);
    Oklab result;
    result.L = 0.2104542553 * l + 0.7936177850 * m - 0.0040720468 * s;
    result.a = 1.9779984951 * l - 2.4285922050 * m + 0.4505937099 * s;
    result.b = 0.0259040371 * l + 0.7827717662 * m - 0.8086757660 * s;
    result.chroma = std::sqrt(result.a * result.a + result.b * result.b);
    return result;
}

// In table order: the first of equally near prototypes wins.
const QList<ColorPrototype>& prototypes()
{
    // Converted to Oklab once, on the first call; later calls only read the table.
    static const QList<ColorPrototype> table = [] {
        struct Entry {
            const char* name;
            double red, green, blue;
        };
        static constexpr Entry entries[] = {
            {"red", 0.9, 0.2, 0.2},       {"red", 0.7, 0.15, 0.15},    {"red", 0.5, 0.0, 0.0},
            {"orange", 1.0, 0.6, 0.2},    {"orange", 1.0, 0.7, 0.4},   {"orange", 0.9, 0.45, 0.25},
            {"orange", 1.0, 0.8, 0.6},    {"yellow", 0.95, 0.9, 0.2},  {"yellow", 0.8, 0.75, 0.4},
            {"yellow", 0.95, 0.9, 0.7},   {"yellow", 0.85, 0.65, 0.1}, {"green", 0.2, 0.8, 0.3},
            {"green", 0.15, 0.35, 0.2},   {"green", 0.4, 0.45, 0.3},   {"green", 0.6, 0.9, 0.6},
            {"green", 0.6, 0.8, 0.2},     {"teal", 0.2, 0.7, 0.7},     {"teal", 0.1, 0.3, 0.35},
            {"teal", 0.0, 1.0, 1.0},      {"blue", 0.0, 0.4, 1.0},     {"blue", 0.4, 0.7, 0.95},
            {"blue", 0.08, 0.16, 0.32},   {"blue", 0.37, 0.41, 0.53},  {"blue", 0.0, 0.5, 0.85},
            {"blue", 0.6, 0.8, 1.0},      {"blue", 0.1, 0.1, 0.4},     {"purple", 0.6, 0.3, 0.8},
            {"purple", 0.3, 0.15, 0.4},   {"purple", 0.7, 0.5, 0.9},   {"purple", 0.53, 0.35, 0.55},
            {"purple", 0.28, 0.18, 0.26}, {"purple", 0.3, 0.2, 0.7},   {"pink", 1.0, 0.41, 0.71},
            {"pink", 1.0, 0.75, 0.8},     {"pink", 0.9, 0.3, 0.4},     {"pink", 0.8, 0.5, 0.6},
            {"brown", 0.47, 0.31, 0.2},   {"brown", 0.24, 0.16, 0.12}, {"brown", 0.4, 0.3, 0.2},
            {"brown", 0.82, 0.7, 0.55},   {"white", 0.96, 0.96, 0.96}, {"white", 0.94, 0.94, 1.0},
            {"white", 1.0, 0.98, 0.94},
        };
        QList<ColorPrototype> list;
        for (const Entry& entry : entries) {
            const Oklab lab = toOklab(entry.red, entry.green, entry.blue);
            list.append({QString::fromLatin1(entry.name), lab.L, lab.a, lab.b});
        }
        return list;
    }();
    return table;
}

// The root is left out, as it would not change which centroid is nearest. A limit compared with
// this value must be squared too.
double squaredDistance(const Sample& first, const Sample& second)
{
    const double r = first.red - second.red;
    const double g = first.green - second.green;
    const double b = first.blue - second.blue;
    return r * r + g * g + b * b;
}

// The working copy: the whole image drawn with its longer side scaled to `maxImageSize`.
QImage workingCopy(const QImage& image, double maxImageSize)
{
    const QSizeF size = image.deviceIndependentSize();
    if (image.isNull() || size.isEmpty()) {
        return {};
    }
    const double aspect = size.width() / size.height();
    // A 400 by 100 image with a limit of 200 has aspect 4 and becomes 200 by 50. An image below
    // the limit is enlarged in the same way.
    const QSizeF target = size.width() > size.height() ? QSizeF(maxImageSize, maxImageSize / aspect)
                                                       : QSizeF(aspect * maxImageSize, maxImageSize);
    // A long, thin image could round to no pixels at all: 1000 by 1 at a limit of 200 has a height
    // of 0.2. One pixel is the floor.
    QImage copy(std::max(1, qRound(target.width())), std::max(1, qRound(target.height())),
                QImage::Format_ARGB32_Premultiplied);
    if (copy.isNull()) {
        return {};
    }
    // A new QImage holds uninitialised pixels, which would show through wherever the source is
    // transparent.
    copy.fill(Qt::transparent);
    QPainter painter(&copy);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRectF(QPointF(0, 0), target), image);
    return copy;
}

} // namespace

// Only the colour count is clamped: 0 becomes 1 and 9 becomes 5. An iteration limit below 1 is
// kept and gets its own branch in cluster().
DominantColorExtractor::Configuration::Configuration(int colorCount, double maxImageSize,
                                                     double minSaturation, int maxIterations)
    : colorCount(std::clamp(colorCount, 1, 5)), maxImageSize(maxImageSize), minSaturation(minSaturation),
      maxIterations(maxIterations)
{
}

DominantColor::DominantColor(double red, double green, double blue, double prominence)
    : red(red), green(green), blue(blue), prominence(prominence)
{
}

// An invalid colour sets only the prominence and leaves the three components as declared.
DominantColor::DominantColor(const QColor& color, double prominence) : prominence(prominence)
{
    if (color.isValid()) {
        const QColor rgb = color.toRgb();
        red = rgb.redF();
        green = rgb.greenF();
        blue = rgb.blueF();
    }
}

QString DominantColor::hexString() const
{
    // Truncates instead of rounding: 0.5 gives 127.5 and so 7F, and a component must reach 1.0 to
    // give FF.
    const auto byte = [](double component) { return int(component * 255); };
    return QString::asprintf("#%02X%02X%02X", byte(red), byte(green), byte(blue));
}

QString DominantColor::colorName() const
{
    return nearestColorName(oklab());
}

Oklab DominantColor::oklab() const
{
    return toOklab(red, green, blue);
}

QColor DominantColor::color() const
{
    return QColor::fromRgbF(float(red), float(green), float(blue), 1.0f);
}

double DominantColor::oklabDistance(const Oklab& first, const Oklab& second)
{
    const double dL = first.L - second.L;
    const double da = first.a - second.a;
    const double db = first.b - second.b;
    return std::sqrt(dL * dL + da * da + db * db);
}

// Colours with almost no chroma are named by lightness alone, since their hue means little. All
// others take the name of the nearest prototype.
QString DominantColor::nearestColorName(const Oklab& color)
{
    if (color.chroma < 0.02) {
        if (color.L > 0.9) {
            return QStringLiteral("white");
        }
        if (color.L < 0.2) {
            return QStringLiteral("black");
        }
        // There is no name for grey: a neutral colour of lightness 0.6 is white, and one of 0.5 or
        // 0.4 is black.
        return color.L > 0.5 ? QStringLiteral("white") : QStringLiteral("black");
    }
    // Remains the answer when the components are NaN, because then no distance compares as
    // smaller.
    QString best = QStringLiteral("blue");
    double bestDistance = std::numeric_limits<double>::infinity();
    for (const ColorPrototype& prototype : prototypes()) {
        const double dL = color.L - prototype.L;
        const double da = color.a - prototype.a;
        const double db = color.b - prototype.b;
        // The colour axes weigh double, so a difference in hue counts for more than one in
        // lightness: 0.1 adds 0.01 in L but 0.02 in a or b.
        const double distance = dL * dL + 2 * da * da + 2 * db * db;
        if (distance < bestDistance) {
            bestDistance = distance;
            best = prototype.identifier;
        }
    }
    return best;
}

QJsonObject DominantColor::toJson() const
{
    return QJsonObject{{"red", red}, {"green", green}, {"blue", blue}, {"prominence", prominence}};
}

DominantColor DominantColor::fromJson(const QJsonObject& json)
{
    return DominantColor(StrictJson::number(json, QStringLiteral("red")),
                         StrictJson::number(json, QStringLiteral("green")),
                         StrictJson::number(json, QStringLiteral("blue")),
                         StrictJson::number(json, QStringLiteral("prominence")));
}

// One infinite or NaN component makes the whole result empty, so a caller never gets a list with
// colours left out.
std::optional<QByteArray> DominantColor::encodeList(const QList<DominantColor>& colors)
{
    QJsonArray array;
    for (const DominantColor& color : colors) {
        // JSON has no form for infinities and NaN.
        for (const double value : {color.red, color.green, color.blue, color.prominence}) {
            if (!std::isfinite(value)) {
                return std::nullopt;
            }
        }
        array.append(color.toJson());
    }
    return QJsonDocument(array).toJson(QJsonDocument::Compact);
}

// All or nothing: a single entry that is no object or fails to decode discards the list. An empty
// array is valid and gives an empty list, which differs from no value.
std::optional<QList<DominantColor>> DominantColor::decodeList(const QByteArray& data)
{
    const QJsonDocument document = QJsonDocument::fromJson(data);
    if (!document.isArray()) {
        return std::nullopt;
    }
    QList<DominantColor> colors;
    try {
        for (const QJsonValue& value : document.array()) {
            if (!value.isObject()) {
                return std::nullopt;
            }
            colors.append(fromJson(value.toObject()));
        }
    } catch (const DecodingError&) {
        return std::nullopt;
    }
    return colors;
}

DominantColorExtractor::DominantColorExtractor(Configuration config) : config_(config) {}

// Each coroutine awaits into a named local: GCC 12 mishandles co_await inside a larger expression.
QCoro::Task<QList<DominantColor>> DominantColorExtractor::dominantColors(QImage image) const
{
    // The worker gets its own copies of the extractor and the image, so it does not depend on this
    // object still existing when it runs.
    const QFuture<QList<DominantColor>> work =
        QtConcurrent::run([extractor = *this, image] { return extractor.extract(image); });
    const QList<DominantColor> colors = co_await work;
    co_return colors;
}

QCoro::Task<QList<DominantColor>> DominantColorExtractor::dominantColors(QByteArray imageData) const
{
    // Registered before the worker decodes, so that the plugin is there when fromData() looks for
    // a format. Data that cannot be decoded gives a null image and, through extract(), an empty
    // list.
    HeifImageFormat::registerPlugin();
    const QFuture<QList<DominantColor>> work = QtConcurrent::run(
        [extractor = *this, imageData] { return extractor.extract(QImage::fromData(imageData)); });
    const QList<DominantColor> colors = co_await work;
    co_return colors;
}

QCoro::Task<QStringList> DominantColorExtractor::colorNames(QImage image) const
{
    const QList<DominantColor> colors = co_await dominantColors(std::move(image));
    co_return names(colors);
}

QCoro::Task<QStringList> DominantColorExtractor::colorNames(QByteArray imageData) const
{
    const QList<DominantColor> colors = co_await dominantColors(std::move(imageData));
    co_return names(colors);
}

// Prefers samples that are neither very dark, very bright nor dull, so that a coloured subject is
// not outvoted by its background.
QList<DominantColor> DominantColorExtractor::extract(const QImage& image) const
{
    const QList<Sample> samples = pixelSamples(workingCopy(image, config_.maxImageSize));
    QList<Sample> vivid;
    for (const Sample& sample : samples) {
        const double brightness = (sample.red + sample.green + sample.blue) / 3;
        const double maximum = std::max({sample.red, sample.green, sample.blue});
        const double minimum = std::min({sample.red, sample.green, sample.blue});
        // Black has a maximum of 0 and would divide by zero, so it counts as unsaturated. For
        // (0.9, 0.2, 0.2) the result is 0.7 / 0.9, about 0.78.
        const double saturation = maximum == 0 ? 0 : (maximum - minimum) / maximum;
        if (brightness > 0.1 && brightness < 0.9 && saturation >= config_.minSaturation) {
            vivid.append(sample);
        }
    }
    // Without a single vivid sample, all samples are clustered, so such an image still yields
    // colours. Otherwise prominence is a share of the vivid samples, not of the whole image.
    return cluster(vivid.isEmpty() ? samples : vivid, config_.colorCount);
}

QList<Sample> DominantColorExtractor::pixelSamples(const QImage& workingCopy)
{
    if (workingCopy.isNull()) {
        return {};
    }
    // Premultiplied, so transparent pixels read as black. ARGB32 is B, G, R, A in memory on
    // little-endian machines; qRed and friends read it on any byte order.
    const QImage bitmap = workingCopy.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (bitmap.isNull()) {
        return {};
    }
    // A width of 200 gives a step of 4 and 50 samples per row; a width of 99 still gives 1. Below
    // 50 the division would give 0, and the loops would never advance. Rows use the same step,
    // which keeps the grid square.
    const int step = bitmap.width() < 50 ? 1 : bitmap.width() / 50;
    QList<Sample> samples;
    for (int y = 0; y < bitmap.height(); y += step) {
        const auto* row = reinterpret_cast<const QRgb*>(bitmap.constScanLine(y));
        for (int x = 0; x < bitmap.width(); x += step) {
            samples.append({qRed(row[x]) / 255.0, qGreen(row[x]) / 255.0, qBlue(row[x]) / 255.0});
        }
    }
    return samples;
}

// Plain k-means: assign each sample to its nearest centroid, move the centroids to the means of
// their samples, and repeat until they settle or the iteration limit is reached. May return fewer
// than `count` colours.
QList<DominantColor> DominantColorExtractor::cluster(const QList<Sample>& samples, int count) const
{
    const qsizetype n = samples.size();
    if (count < 1 || n == 0) {
        return {};
    }
    // No more clusters than samples, which also keeps the seed indexes below distinct.
    const qsizetype k = std::min<qsizetype>(count, n);
    QList<Sample> centroids;
    for (qsizetype i = 0; i < k; ++i) {
        // Seeds are spread evenly over the samples: 10 samples and 3 clusters give indexes 0, 3
        // and 6. With no randomness, the same image gives the same colours each time.
        centroids.append(samples[i * n / k]);
    }
    // With no rounds to run, the seeds themselves are the result. Each has prominence 1.0, which
    // here is not a share.
    if (config_.maxIterations < 1) {
        QList<DominantColor> initial;
        for (const Sample& centroid : centroids) {
            initial.append(DominantColor(centroid.red, centroid.green, centroid.blue, 1.0));
        }
        return initial;
    }

    QList<qsizetype> members(k, 0);
    for (int iteration = 0; iteration < config_.maxIterations; ++iteration) {
        QList<Sample> sums(k, Sample{0, 0, 0});
        members.fill(0);
        for (const Sample& sample : samples) {
            qsizetype nearest = 0;
            double nearestDistance = squaredDistance(sample, centroids[0]);
            for (qsizetype c = 1; c < k; ++c) {
                const double distance = squaredDistance(sample, centroids[c]);
                // Strictly less, so a tie goes to the lower index. Of two seeds with the same
                // colour, the second therefore gets no samples in the first round.
                if (distance < nearestDistance) {
                    nearest = c;
                    nearestDistance = distance;
                }
            }
            sums[nearest].red += sample.red;
            sums[nearest].green += sample.green;
            sums[nearest].blue += sample.blue;
            ++members[nearest];
        }
        bool converged = true;
        for (qsizetype c = 0; c < k; ++c) {
            if (members[c] == 0) {
                continue; // keeps its place for the next round
            }
            const double size = double(members[c]);
            const Sample next{sums[c].red / size, sums[c].green / size, sums[c].blue / size};
            // The limit is a squared distance, so every centroid that has members must have moved
            // by less than 0.01. One larger move keeps the flag false for the round.
            converged = converged && squaredDistance(centroids[c], next) < 0.0001;
            centroids[c] = next;
        }
        if (converged) {
            break;
        }
    }

    QList<DominantColor> colors;
    for (qsizetype c = 0; c < k; ++c) {
        // A centroid that ended without members is no colour of the image.
        if (members[c] > 0) {
            // The counts are those of the last round. Each sample is in exactly one cluster, so
            // the shares add up to 1 apart from rounding.
            colors.append(DominantColor(centroids[c].red, centroids[c].green, centroids[c].blue,
                                        double(members[c]) / double(n)));
        }
    }
    // The most prominent comes first; a stable sort keeps equal shares in seed order, so the
    // result does not vary.
    std::stable_sort(colors.begin(), colors.end(), [](const DominantColor& a, const DominantColor& b) {
        return a.prominence > b.prominence;
    });
    return colors;
}

// Different shades may share a name. Each name is kept once, at the place of its most prominent
// colour when the input is sorted as cluster() leaves it.
QStringList DominantColorExtractor::names(const QList<DominantColor>& colors)
{
    QStringList result;
    for (const DominantColor& color : colors) {
        const QString name = color.colorName();
        if (!result.contains(name)) {
            result.append(name);
        }
    }
    return result;
}
