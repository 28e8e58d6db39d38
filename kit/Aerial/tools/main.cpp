// vistrel-aerial: a developer command over the system aerial store of a system root.
//   show  --root DIR
//   stage --root DIR --id ID --title TEXT --video FILE [--thumbnail IMAGE] [--id …]
//   clear --root DIR
#include "AerialConstants.h"
#include "AerialFileSystem.h"
#include "AerialJSONValue.h"
#include "AerialManager.h"
#include "Error.h"
#include "ModernAerialManifestEditor.h"
#include "PropertyList.h"
#include "TaskWaiter.h"

#include <QGuiApplication>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <cstdio>
#include <qcoro/qcorotask.h>

namespace {

class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

void print(const QJsonObject& object)
{
    std::fputs(QJsonDocument(object).toJson(QJsonDocument::Indented).constData(), stdout);
}

QString requireValue(const QStringList& arguments, int& index)
{
    if (index + 1 >= arguments.size()) {
        throw UsageError(arguments.at(index).toStdString() + " needs a value");
    }
    return arguments.at(++index);
}

QJsonArray choicesOf(const QVariant& entry)
{
    QJsonArray choices;
    const QVariantMap map = entry.toMap();
    for (const QString& record :
         {QStringLiteral("Linked"), QStringLiteral("Desktop"), QStringLiteral("Idle")}) {
        const QVariantMap content = map.value(record).toMap().value(QStringLiteral("Content")).toMap();
        for (const QVariant& choice : content.value(QStringLiteral("Choices")).toList()) {
            const QVariantMap fields = choice.toMap();
            QJsonObject item{
                {QStringLiteral("record"), record},
                {QStringLiteral("provider"), fields.value(QStringLiteral("Provider")).toString()}};
            const QByteArray configuration = fields.value(QStringLiteral("Configuration")).toByteArray();
            if (!configuration.isEmpty()) {
                try {
                    const QVariant decoded = PropertyList::fromData(configuration);
                    if (decoded.toMap().contains(QStringLiteral("assetID"))) {
                        item.insert(QStringLiteral("assetID"),
                                    decoded.toMap().value(QStringLiteral("assetID")).toString());
                    }
                } catch (const Error&) {
                }
            }
            choices.append(item);
        }
    }
    return choices;
}

QJsonObject storeChoices(const QString& storePath)
{
    QJsonObject result;
    if (!AerialFileSystem::exists(storePath)) {
        return result;
    }
    const QVariantMap root = PropertyList::fromData(AerialFileSystem::read(storePath)).toMap();
    for (const QString& key : {QStringLiteral("AllSpacesAndDisplays"), QStringLiteral("SystemDefault")}) {
        result.insert(key, choicesOf(root.value(key)));
    }
    QJsonObject displays;
    const QVariantMap displayMap = root.value(QStringLiteral("Displays")).toMap();
    for (auto it = displayMap.cbegin(); it != displayMap.cend(); ++it) {
        displays.insert(it.key(), choicesOf(it.value()));
    }
    result.insert(QStringLiteral("Displays"), displays);
    return result;
}

int show(AerialManager& manager)
{
    const AerialStorePaths& paths = manager.paths();
    QJsonArray products;
    QJsonArray staged;
    if (AerialFileSystem::exists(paths.modernManifestPath)) {
        const QByteArray data = AerialFileSystem::read(paths.modernManifestPath);
        ModernAerialManifestEditor::summary(data,
                                            AerialConstants::productCategoryID); // validates the structure
        const AerialJSONValue root = AerialJSONValue::parse(data);
        for (const AerialJSONValue& asset : root.find(QStringLiteral("assets"))->elements()) {
            bool product = false;
            for (const AerialJSONValue& category : asset.find(QStringLiteral("categories"))->elements()) {
                product = product || category.toString() == AerialConstants::productCategoryID;
            }
            if (!product) {
                continue;
            }
            const auto text = [&](const char* key) {
                const AerialJSONValue* value = asset.find(QString::fromLatin1(key));
                return value && value->isString() ? value->toString() : QString();
            };
            const QString id = text("id");
            products.append(QJsonObject{{QStringLiteral("id"), id},
                                        {QStringLiteral("title"), text("localizedNameKey")},
                                        {QStringLiteral("video"), text("url-4K-SDR-240FPS")},
                                        {QStringLiteral("thumbnail"), text("previewImage")}});
            if (AerialFileSystem::exists(paths.modernVideoPath(id)) &&
                AerialFileSystem::exists(paths.modernThumbnailPath(id))) {
                staged.append(id);
            }
        }
    }
    print(QJsonObject{{QStringLiteral("root"), paths.systemRoot},
                      {QStringLiteral("mode"), toString(manager.mode())},
                      {QStringLiteral("manifest"), paths.modernManifestPath},
                      {QStringLiteral("products"), products},
                      {QStringLiteral("stagedIds"), staged},
                      {QStringLiteral("indexPlist"), storeChoices(manager.wallpaperManager().storePath())}});
    return 0;
}

QList<CustomAerialDefinition> parseGroups(const QStringList& arguments, int index, const QString& scratch)
{
    QList<CustomAerialDefinition> definitions;
    for (; index < arguments.size(); ++index) {
        const QString& option = arguments.at(index);
        if (option == QLatin1String("--id")) {
            definitions.append(CustomAerialDefinition());
            definitions.last().vistrelId = requireValue(arguments, index);
            continue;
        }
        if (definitions.isEmpty()) {
            throw UsageError(option.toStdString() + " must follow --id");
        }
        CustomAerialDefinition& current = definitions.last();
        if (option == QLatin1String("--title")) {
            current.title = requireValue(arguments, index);
        } else if (option == QLatin1String("--video")) {
            current.videoURL =
                QUrl::fromLocalFile(QFileInfo(requireValue(arguments, index)).absoluteFilePath());
        } else if (option == QLatin1String("--thumbnail")) {
            current.thumbnailURL =
                QUrl::fromLocalFile(QFileInfo(requireValue(arguments, index)).absoluteFilePath());
        } else {
            throw UsageError("unknown option " + option.toStdString());
        }
    }
    for (CustomAerialDefinition& definition : definitions) {
        if (definition.title.isEmpty() || definition.videoURL.isEmpty()) {
            throw UsageError("--id " + definition.vistrelId.toStdString() + " needs --title and --video");
        }
        if (definition.thumbnailURL.isEmpty()) {
            // A plain stand-in image when no thumbnail is given.
            QImage image(320, 180, QImage::Format_RGB32);
            image.fill(QColor(40, 44, 52));
            const QString path =
                scratch + QStringLiteral("/thumbnail-%1.png").arg(definitions.indexOf(definition));
            image.save(path, "PNG");
            definition.thumbnailURL = QUrl::fromLocalFile(path);
        }
    }
    return definitions;
}

int stage(AerialManager& manager, const QList<CustomAerialDefinition>& definitions)
{
    const bool changed = TaskWaiter::wait(manager.stageCustomAerials(definitions));
    QJsonArray ids;
    for (const CustomAerialDefinition& definition : definitions) {
        ids.append(definition.vistrelId);
    }
    print(QJsonObject{{QStringLiteral("changed"), changed}, {QStringLiteral("staged"), ids}});
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    // The tool draws nothing; a display's platform plugin would also take "--title" and its value as
    // its own window option.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    const char* usage = "usage: vistrel-aerial show|stage|clear --root DIR "
                        "[--id ID --title TEXT --video FILE [--thumbnail IMAGE]]…\n";
    try {
        if (arguments.size() < 4 || arguments.at(2) != QLatin1String("--root")) {
            throw UsageError("a command and --root DIR are required");
        }
        const QString command = arguments.at(1);
        AerialEnvironment environment;
        environment.systemRoot = arguments.at(3);
        AerialManager manager(AerialSystemMode::modern, environment);
        if (command == QLatin1String("show") && arguments.size() == 4) {
            return show(manager);
        }
        if (command == QLatin1String("clear") && arguments.size() == 4) {
            return stage(manager, {});
        }
        if (command == QLatin1String("stage")) {
            QTemporaryDir scratch;
            const auto definitions = parseGroups(arguments, 4, scratch.path());
            if (definitions.isEmpty()) {
                throw UsageError("stage needs at least one --id group");
            }
            return stage(manager, definitions);
        }
        throw UsageError("unknown command " + command.toStdString());
    } catch (const UsageError& error) {
        std::fprintf(stderr, "vistrel-aerial: %s\n%s", error.what(), usage);
        return 2;
    } catch (const Error& error) {
        std::fprintf(stderr, "vistrel-aerial: %s\n", error.localizedDescription().toUtf8().constData());
        return 1;
    }
}
