// vistrel-library: the library's operations from the command line. It opens the data store under
// --root DIR (the embedded cloud under --cloud DIR for publishing) and imports a downloaded vistrel,
// saves an editor draft, deletes, lists, counts or publishes vistrels, or shows the publish form. Every
// form but "form" prints one JSON object on standard output; a failure prints one line on standard
// error and exits 1. A damaged store moved aside at the open is named on standard error and in the
// object ("damagedStoreCopy"); the command goes on with the empty store in its place.
#include "AnyAsset.h"
#include "AppLogger.h"
#include "CloudKitManager.h"
#include "DataStore.h"
#include "Library.h"
#include "PublishController.h"
#include "PublishVistrelViewModel.h"
#include "RegularFile.h"
#include "SimpleError.h"
#include "StatusOverlay.h"
#include "SubmissionService.h"
#include "TaskWaiter.h"
#include "VideoAsset.h"
#include "VideoPreviewClipEncoder.h"
#include "VistrelDraft.h"
#include "VistrelRecord.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QtQml/qqmlextensionplugin.h>
#include <cstdio>
#include <cstring>
#include <memory>

Q_IMPORT_QML_PLUGIN(Vistrel_UIPlugin)
Q_IMPORT_QML_PLUGIN(Vistrel_ViewsPlugin)

namespace {

const char* const usage =
    "usage: vistrel-library --root DIR [--cloud DIR] (import RECORD.json VIDEO THUMB [--large F] [--preview "
    "F] "
    "[--large-preview F] | save DRAFT.json | delete ID | list | count | publish ID | form ID)";

template <typename T> T wait(QCoro::Task<T> task)
{
    return TaskWaiter::wait(std::move(task),
                            [] { QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50); });
}

// Records and pictures named on the command line are read only from regular files of a bounded size.
constexpr qint64 maximumInputSize = 64 * 1024 * 1024;

QJsonObject readJson(const QString& path)
{
    QJsonParseError error;
    const QJsonDocument document =
        QJsonDocument::fromJson(RegularFile(path, maximumInputSize).readAll(), &error);
    if (!document.isObject()) {
        throw SimpleError(QStringLiteral("%1 is not a JSON object: %2").arg(path, error.errorString()));
    }
    return document.object();
}

// A catalog record from {"recordName": ..., "title": ..., "tags": [...], ...}.
VistrelRecord recordFromJson(const QJsonObject& json)
{
    const QString name = json.value(QStringLiteral("recordName")).toString();
    if (name.isEmpty()) {
        throw SimpleError(QStringLiteral("The record has no \"recordName\""));
    }
    VistrelRecord record(name);
    record.setTitle(json.value(QStringLiteral("title")).toString());
    record.setDetails(json.value(QStringLiteral("details")).toString());
    record.setAppVersion(json.value(QStringLiteral("appVersion")).toString(QStringLiteral("3")));
    record.setChecksum(json.value(QStringLiteral("checksum")).toString());
    record.setSourceChecksum(json.value(QStringLiteral("sourceChecksum")).toString());
    record.setType(json.value(QStringLiteral("type")).toString(QStringLiteral("video")));
    if (json.contains(QStringLiteral("categoryIdentifier"))) {
        record.setCategoryIdentifier(json.value(QStringLiteral("categoryIdentifier")).toString());
    }
    QStringList tags;
    for (const QJsonValue& tag : json.value(QStringLiteral("tags")).toArray()) {
        tags << tag.toString();
    }
    record.setTags(tags);
    record.setVersion(json.value(QStringLiteral("version")).toInteger());
    record.setDuration(json.value(QStringLiteral("duration")).toDouble());
    record.setWidth(json.value(QStringLiteral("width")).toInteger());
    record.setHeight(json.value(QStringLiteral("height")).toInteger());
    return record;
}

QByteArray fileContents(const QString& path)
{
    return RegularFile(path, maximumInputSize).readAll();
}

std::optional<QUrl> optionalFile(const QJsonObject& json, const char* key)
{
    const QString path = json.value(QLatin1String(key)).toString();
    return path.isEmpty() ? std::nullopt : std::optional(QUrl::fromLocalFile(path));
}

// A draft from {"title": ..., "category": "sci-fi", "asset": {"path", "checksum", ...}, "thumbnail": {...}}.
VistrelDraft draftFromJson(const QJsonObject& json)
{
    VistrelDraft draft;
    draft.title = json.value(QStringLiteral("title")).toString();
    draft.details = json.value(QStringLiteral("details")).toString();
    draft.tags = json.value(QStringLiteral("tags")).toString();
    draft.linkTitle = json.value(QStringLiteral("linkTitle")).toString();
    draft.linkURL = json.value(QStringLiteral("linkURL")).toString();
    const QString category = json.value(QStringLiteral("category")).toString();
    for (VistrelCategory candidate : EnumerationCases<VistrelCategory>::values) {
        if (toRaw(candidate) == category) {
            draft.category = candidate;
        }
    }
    const QJsonObject asset = json.value(QStringLiteral("asset")).toObject();
    if (!asset.isEmpty()) {
        VideoInfo info;
        info.width = asset.value(QStringLiteral("width")).toInteger();
        info.height = asset.value(QStringLiteral("height")).toInteger();
        info.duration = asset.value(QStringLiteral("duration")).toDouble();
        info.fileSize = asset.value(QStringLiteral("fileSize")).toInteger();
        info.bitrate = asset.value(QStringLiteral("bitrate")).toInteger();
        draft.asset = AnyAsset(VideoAsset(QUrl::fromLocalFile(asset.value(QStringLiteral("path")).toString()),
                                          info, asset.value(QStringLiteral("checksum")).toString(),
                                          asset.value(QStringLiteral("sourceChecksum")).toString()));
    }
    const QJsonObject thumbnail = json.value(QStringLiteral("thumbnail")).toObject();
    if (!thumbnail.isEmpty()) {
        draft.thumbnail = VistrelDraft::Thumbnail{
            fileContents(thumbnail.value(QStringLiteral("path")).toString()),
            fileContents(thumbnail.value(QStringLiteral("largePath")).toString()),
            thumbnail.value(QStringLiteral("timestamp")).toDouble(), optionalFile(thumbnail, "previewPath"),
            optionalFile(thumbnail, "largePreviewPath")};
    }
    return draft;
}

// Shows the publish form for one vistrel until it closes and the run that it started has finished.
int showForm(Library& library, SubmissionService& service, const QString& id)
{
    if (!library.fetchVistrel(id)) {
        throw SimpleError(QStringLiteral("Unable to get Vistrel with id ") + id);
    }
    StatusOverlay overlay;
    VideoPreviewClipEncoder encoder;
    bool open = true;
    PublishController controller(
        {library, service, overlay, encoder, [&] { return open ? id : QString(); }, [&] { open = false; }});
    QQuickView view;
    view.engine()->addImportPath(QStringLiteral("qrc:/qt/qml"));
    view.setColor(Qt::white);
    view.setResizeMode(QQuickView::SizeRootObjectToView);
    view.resize(980, 720);
    view.setSource(QUrl(QStringLiteral("data:text/plain,import QtQuick%0AItem {}")));
    PublishVistrelViewModel model(controller, id, [&] { open = false; });
    QQmlComponent form(view.engine());
    form.setData("import QtQuick\nimport Vistrel.UI\nimport Vistrel.Views\nItem { anchors.fill: parent\n"
                 "property var model\nproperty var overlay\n"
                 "PublishVistrelView { viewModel: parent.model; visible: parent.model !== null }\n"
                 "StatusOverlayView { viewModel: parent.overlay } }",
                 QUrl());
    auto* item = qobject_cast<QQuickItem*>(
        form.createWithInitialProperties({{QStringLiteral("model"), QVariant::fromValue(&model)},
                                          {QStringLiteral("overlay"), QVariant::fromValue(&overlay)}}));
    if (!item) {
        throw SimpleError(form.errorString());
    }
    item->setParentItem(view.rootObject());
    view.show();
    while (view.isVisible() && (open || controller.isPublishing(id) || overlay.hasContent())) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        if (!open) {
            item->setProperty("model", QVariant::fromValue<QObject*>(nullptr));
        }
    }
    delete item;
    std::printf(
        "{\"form\":\"%s\",\"error\":%s}\n", qPrintable(id),
        controller.errorMessage(id)
            ? qPrintable(
                  QJsonDocument(QJsonArray{*controller.errorMessage(id)}).toJson(QJsonDocument::Compact))
            : "null");
    return 0;
}

// `damagedStoreCopy` names the store moved aside at this open, if it was.
QJsonObject run(QStringList rest, int& formResult, std::optional<QString>& damagedStoreCopy)
{
    std::optional<QString> root;
    while (rest.size() >= 2 && rest[0].startsWith(QLatin1String("--"))) {
        if (rest[0] == QLatin1String("--root")) {
            root = rest[1];
        } else if (rest[0] == QLatin1String("--cloud")) {
            qputenv("VISTREL_CLOUD_DIR", QFile::encodeName(rest[1]));
        } else {
            break;
        }
        rest = rest.mid(2);
    }
    const QString form = rest.value(0);
    if (!root || form.isEmpty()) {
        throw SimpleError(QString::fromLatin1(usage));
    }
    QDir().mkpath(*root);
    DataStore store(DataStore::StorageOption::custom(*root), QStringLiteral("Vistrel"));
    Library library(store);
    if (const std::optional<QString> notice = library.damagedStoreNotice()) {
        std::fprintf(stderr, "vistrel-library: warning: %s\n", qPrintable(*notice));
        damagedStoreCopy = store.damagedStoreCopy();
    }
    Preferences standard(QStringLiteral("com.norvane.Vistrel"));
    library.setStandardPreferences(&standard);
    if (form == QLatin1String("import") && rest.size() >= 4) {
        std::optional<QString> large, preview, largePreview;
        for (qsizetype i = 4; i + 1 < rest.size(); i += 2) {
            (rest[i] == QLatin1String("--large")     ? large
             : rest[i] == QLatin1String("--preview") ? preview
                                                     : largePreview) = rest[i + 1];
        }
        const VistrelRecord record = recordFromJson(readJson(rest[1]));
        wait(library.importDownloadedVistrel(record, rest[3], rest[2], large, preview, largePreview));
        return {{"imported", record.recordID().recordName}};
    }
    if (form == QLatin1String("save") && rest.size() == 2) {
        return {{"saved", wait(library.saveVistrel(draftFromJson(readJson(rest[1]))))}};
    }
    if (form == QLatin1String("delete") && rest.size() == 2) {
        library.deleteVistrel(rest[1]);
        return {{"deleted", rest[1]}};
    }
    if (form == QLatin1String("count") && rest.size() == 1) {
        return {{"count", library.vistrelCount()}};
    }
    if (form == QLatin1String("list") && rest.size() == 1) {
        QJsonArray vistrels;
        for (Vistrel* vistrel : store.context().fetch<Vistrel>(Vistrel::fetchRequest())) {
            vistrels.append(QJsonObject{{"identifier", vistrel->id()},
                                        {"title", vistrel->title().value_or(QString())},
                                        {"appVersion", vistrel->appVersion().value_or(QString())},
                                        {"asset", library.assetURL(vistrel->id())}});
        }
        return {{"vistrels", vistrels}};
    }
    SubmissionService service(CloudKitManager::shared());
    if (form == QLatin1String("publish") && rest.size() == 2) {
        Vistrel* vistrel = library.fetchVistrel(rest[1]);
        if (!vistrel) {
            throw SimpleError(QStringLiteral("Unable to get Vistrel with id ") + rest[1]);
        }
        wait(CloudKitManager::shared().checkAvailability(1));
        wait(library.publish(*vistrel, service, [](double) {}));
        return {{"published", rest[1]}};
    }
    if (form == QLatin1String("form") && rest.size() == 2) {
        wait(CloudKitManager::shared().checkAvailability(1));
        formResult = showForm(library, service, rest[1]);
        return {};
    }
    throw SimpleError(QString::fromLatin1(usage));
}

// Whether the form asked for is the publish form, the only one that draws, after the "--name VALUE"
// options as run() reads them.
bool showsForm(int argc, char** argv)
{
    int at = 1;
    while (at + 1 < argc && std::strncmp(argv[at], "--", 2) == 0) {
        at += 2;
    }
    return at < argc && std::strcmp(argv[at], "form") == 0;
}

} // namespace

int main(int argc, char** argv)
{
    // Every form but the publish form runs without a display (over ssh, from a timer).
    const bool form = showsForm(argc, argv);
    if (form && qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") &&
        qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        std::fputs("vistrel-library: the publish form needs a display, and none is set (DISPLAY)\n", stderr);
        return 1;
    }
    const std::unique_ptr<QCoreApplication> app =
        form ? std::make_unique<QGuiApplication>(argc, argv) : std::make_unique<QCoreApplication>(argc, argv);
    AppLogger::configure(QStringLiteral("com.norvane.Vistrel"), std::nullopt, QStringLiteral("library"));
    try {
        int formResult = -1;
        std::optional<QString> damagedStoreCopy;
        QJsonObject result = run(QCoreApplication::arguments().mid(1), formResult, damagedStoreCopy);
        if (formResult >= 0) {
            return formResult;
        }
        if (damagedStoreCopy) {
            result.insert(QStringLiteral("damagedStoreCopy"), *damagedStoreCopy);
        }
        std::fputs(QJsonDocument(result).toJson(QJsonDocument::Compact).constData(), stdout);
        std::fputc('\n', stdout);
        return 0;
    } catch (const std::exception& error) {
        const auto* typed = dynamic_cast<const Error*>(&error);
        std::fprintf(stderr, "vistrel-library: %s\n",
                     qPrintable(typed ? typed->localizedDescription() : QString::fromUtf8(error.what())));
        return 1;
    }
}
