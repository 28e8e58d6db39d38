// vistrel-media: a developer command over the media model. Every form prints JSON on standard output;
// bad input ends with one line on standard error and a non-zero status.
#include "DominantColorExtractor.h"
#include "Error.h"
#include "HeifImageFormat.h"
#include "MediaInfo.h"
#include "MotionLevel.h"
#include "VideoEncryption.h"
#include "VideoQualityAnalyzer.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QImageReader>
#include <QJsonArray>
#include <QJsonDocument>
#include <QStringList>
#include <cstdio>

namespace {

const char* const usage = "usage: vistrel-media info FILE | colors IMAGE | quality FILE | "
                          "scramble IN OUT --checksum HEX | unscramble IN OUT --checksum HEX";

class UsageError : public Error {
public:
    QString localizedDescription() const override { return QString::fromLatin1(usage); }
};

class InputError : public Error {
public:
    explicit InputError(QString message) : message_(std::move(message)) {}
    QString localizedDescription() const override { return message_; }

private:
    QString message_;
};

void print(const QJsonObject& json)
{
    std::fputs(QJsonDocument(json).toJson(QJsonDocument::Indented).constData(), stdout);
}

QJsonObject info(const QString& file)
{
    return MediaInfo::probe(file).toJson();
}

QJsonObject colors(const QString& file)
{
    QImageReader reader(file);
    const QImage image = reader.read();
    if (image.isNull()) {
        throw InputError(QStringLiteral("cannot read the image “%1”: %2").arg(file, reader.errorString()));
    }
    const DominantColorExtractor extractor;
    QJsonArray list;
    for (const DominantColorExtractor::DominantColor& color :
         QCoro::waitFor(extractor.dominantColors(image))) {
        QJsonObject entry = color.toJson();
        entry.insert("name", color.colorName());
        entry.insert("hex", color.hexString());
        list.append(entry);
    }
    return QJsonObject{{"colors", list},
                       {"names", QJsonArray::fromStringList(QCoro::waitFor(extractor.colorNames(image)))}};
}

QJsonObject quality(const QString& file)
{
    const MediaInfo media = MediaInfo::probe(file);
    const double motion = QCoro::waitFor(VideoQualityAnalyzer::analyzeMotion(file));
    // The data rate as the editor takes it: file size over duration.
    const qint64 size = QFileInfo(file).size();
    const qint64 bitrate = size > 0 && media.duration > 0 ? qint64(double(size) * 8 / media.duration) : 0;
    const double bitsPerPixel = VideoQualityAnalyzer::bitsPerPixel(bitrate, media.width, media.height);
    return QJsonObject{
        {"motion", motion},
        {"motionLevel", toRaw(motionLevel(motion))},
        {"width", media.width},
        {"height", media.height},
        {"bitrate", bitrate},
        {"bitsPerPixel", bitsPerPixel},
        {"targetBitsPerPixel", VideoQualityAnalyzer::targetBitsPerPixel(media.width, media.height, motion)},
        {"qualityScore",
         VideoQualityAnalyzer::videoQualityScore(media.width, media.height, bitsPerPixel, motion)},
    };
}

// IN OUT --checksum HEX, in any order of the option and the two paths.
struct Transform {
    QString input;
    QString output;
    QString checksum;
};

Transform transformArguments(const QStringList& arguments)
{
    Transform transform;
    QStringList paths;
    bool haveChecksum = false;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        if (arguments[i] == QLatin1String("--checksum") && i + 1 < arguments.size() && !haveChecksum) {
            transform.checksum = arguments[++i];
            haveChecksum = true;
        } else {
            paths.append(arguments[i]);
        }
    }
    if (!haveChecksum || transform.checksum.isEmpty() || paths.size() != 2) {
        throw UsageError();
    }
    transform.input = paths[0];
    transform.output = paths[1];
    return transform;
}

QJsonObject transformed(const Transform& transform)
{
    return QJsonObject{{"input", transform.input},
                       {"output", transform.output},
                       {"size", QFileInfo(transform.output).size()},
                       {"scrambledLength", VideoEncryption::scrambledLength}};
}

QJsonObject run(const QStringList& arguments)
{
    const QString form = arguments.value(0);
    const QStringList rest = arguments.mid(1);
    if (rest.size() == 1 && form == QLatin1String("info")) {
        return info(rest[0]);
    }
    if (rest.size() == 1 && form == QLatin1String("colors")) {
        return colors(rest[0]);
    }
    if (rest.size() == 1 && form == QLatin1String("quality")) {
        return quality(rest[0]);
    }
    if (form == QLatin1String("scramble")) {
        const Transform transform = transformArguments(rest);
        VideoEncryption::transformFile(transform.input, transform.output,
                                       VideoEncryption::deriveKey(transform.checksum));
        return transformed(transform);
    }
    if (form == QLatin1String("unscramble")) {
        const Transform transform = transformArguments(rest);
        VideoEncryption::decryptFile(transform.input, transform.output, transform.checksum);
        return transformed(transform);
    }
    throw UsageError();
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    HeifImageFormat::registerPlugin();
    try {
        print(run(QCoreApplication::arguments().mid(1)));
        return 0;
    } catch (const UsageError& error) {
        std::fprintf(stderr, "%s\n", usage);
        return 2;
    } catch (const Error& error) {
        std::fprintf(stderr, "vistrel-media: %s\n", error.localizedDescription().toLocal8Bit().constData());
        return 1;
    }
}
