// vistrel-editor: a headless editor session from the command line, for developers and tests.
//
//   vistrel-editor create SRC --title T [--trim S E] [--quality Q] [--no-audio] [--thumbnail-at S]
//                  [--publish --category RAW --tags CSV] [--measure]
//   vistrel-editor export-preview SRC --at S small|large FILE
//   vistrel-editor export-thumbnails SRC --at S DIR
//   vistrel-editor checksum FILE
// `create` hands the draft to the application's handler: it is saved into the user's library and, with
// --publish, submitted to the cloud; the command ends when the submission has. The draft, the alerts
// and the publish decision go to standard output as JSON; the session's and the handler's lines and
// messages go to standard error. A thrown error: its text on standard error, exit status 1. With
// --measure it also reports the wall seconds and the peak resident memory of the create alone (after
// the load, the keyframe step, the trim and the thumbnails), and the resident memory it started from.

#include "AppLogger.h"
#include "CloudKitManager.h"
#include "CreateAndPublishError.h"
#include "DataStore.h"
#include "EditorDialogs.h"
#include "EditorHandOff.h"
#include "FileChecksum.h"
#include "Library.h"
#include "MediaHeapPolicy.h"
#include "Preferences.h"
#include "StandardOutput.h"
#include "SubmissionService.h"
#include "TaskWaiter.h"
#include "VideoAsset.h"
#include "VistrelEditor.h"
#include "VistrelMetadataRules.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QCoroSignal>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QScopeGuard>
#include <cstdio>

namespace {

// Answers every panel from the command line and records the alerts.
class CommandDialogs : public EditorDialogs {
public:
    QCoro::Task<std::optional<QString>> chooseVideoFile() override { co_return std::nullopt; }
    QCoro::Task<void> showWarning(const QString& message, const QString& informativeText) override
    {
        alerts.append(QJsonObject{{"message", message}, {"informativeText", informativeText}});
        co_return;
    }
    QCoro::Task<int> ask(const QString&, const QString&, const QStringList&) override { co_return answer; }
    QCoro::Task<std::optional<QString>> chooseSaveFile(const QString&, const QString&,
                                                       const QString&) override
    {
        co_return target;
    }
    QCoro::Task<std::optional<QString>> chooseFolder(const QString&, const QString&) override
    {
        co_return target;
    }
    void showFolder(const QString& path) override { shown = path; }

    QJsonArray alerts;
    int answer = 0;
    std::optional<QString> target;
    QString shown;
};

void print(const QJsonObject& object)
{
    std::fputs(QJsonDocument(object).toJson(QJsonDocument::Indented).constData(), stdout);
    std::fflush(stdout);
}

QJsonObject draftJson(const VistrelDraft& draft)
{
    QJsonObject json{{"title", draft.title},
                     {"details", draft.details},
                     {"tags", draft.tags},
                     {"linkTitle", draft.linkTitle},
                     {"linkURL", draft.linkURL},
                     {"category", draft.category
                                      ? QJsonValue(VistrelMetadataRules::categoryIdentifier(*draft.category))
                                      : QJsonValue()}};
    if (draft.asset) {
        if (const std::optional<VideoAsset> video = draft.asset->asset<VideoAsset>()) {
            json["asset"] = QJsonObject{{"url", video->url().toLocalFile()},
                                        {"checksum", video->checksum()},
                                        {"sourceChecksum", video->sourceChecksum()},
                                        {"info", video->info().toJson()}};
        }
    }
    if (draft.thumbnail) {
        json["thumbnail"] = QJsonObject{
            {"timestamp", draft.thumbnail->timestamp},
            {"smallBytes", draft.thumbnail->data.size()},
            {"largeBytes", draft.thumbnail->largeData.size()},
            {"previewURL",
             draft.thumbnail->previewURL ? draft.thumbnail->previewURL->toLocalFile() : QString()},
            {"largePreviewURL",
             draft.thumbnail->largePreviewURL ? draft.thumbnail->largePreviewURL->toLocalFile() : QString()}};
    }
    return json;
}

// The process's resident peak from now on: Linux forgets the earlier peak when asked.
void restartPeakMemory()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly)) {
        clear.write("5");
    }
}

// A "Vm…:" line of the process's status, in KiB: "VmHWM:" the peak, "VmRSS:" the resident memory now.
qint64 memoryKiB(const QByteArray& field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) {
        return 0;
    }
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith(field)) {
            return line.mid(field.size()).trimmed().split(' ').value(0).toLongLong();
        }
    }
    return 0;
}

int fail(const QString& message)
{
    std::fprintf(stderr, "%s\n", message.toUtf8().constData());
    return 1;
}

QCoro::Task<void> prepare(VistrelEditor& editor, const QString& source,
                          const std::optional<MediaTimeRange>& trim, const std::optional<double>& thumbnailAt)
{
    const QString path = source;
    const std::optional<MediaTimeRange> range = trim;
    const std::optional<double> at = thumbnailAt;
    // The load-time keyframe check (and copy) ends before anything else is asked of the session.
    bool aligned = false;
    const QMetaObject::Connection alignment =
        QObject::connect(&editor, &VistrelEditor::keyframeAlignmentFinished, [&aligned] { aligned = true; });
    QCoro::Task<void> loading = editor.loadVideoAndWait(path);
    co_await std::move(loading);
    if (!editor.hasVideo()) {
        QObject::disconnect(alignment);
        throw CreateAndPublishError(CreateAndPublishError::Case::noVideoLoaded);
    }
    while (!aligned) {
        auto finished = qCoro(&editor, &VistrelEditor::keyframeAlignmentFinished);
        co_await std::move(finished);
    }
    QObject::disconnect(alignment);
    if (range) {
        QCoro::Task<void> trimming = editor.buildTrimmedAsset(*range);
        co_await std::move(trimming);
    }
    if (at) {
        QCoro::Task<void> thumbnails = editor.generateThumbnails(*at);
        co_await std::move(thumbnails);
    }
}

} // namespace

int main(int argc, char* argv[])
{
    MediaHeapPolicy::apply();
    QCoreApplication application(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("vistrel-editor"));
    AppLogger::configure(QStringLiteral("com.norvane.Vistrel"), std::nullopt, QStringLiteral("editor"));
    StandardOutput::setSink(
        [](const QString& line) { std::fprintf(stderr, "%s\n", line.toUtf8().constData()); });

    QCommandLineParser parser;
    parser.addPositionalArgument("command", "create, export-preview, export-thumbnails or checksum");
    parser.addOptions({{"title", "The draft's title.", "T"},
                       {"trim", "Keep S to E seconds (two values: --trim S --trim E).", "S"},
                       {"quality", "The quality percentage.", "Q"},
                       {"no-audio", "Leave the sound out."},
                       {"thumbnail-at", "The thumbnail's second in the shown movie.", "S"},
                       {"at", "The thumbnail's second for an export.", "S"},
                       {"publish", "Submit it (the gates apply)."},
                       {"category", "The category's identifier.", "RAW"},
                       {"tags", "Comma-separated tags.", "CSV"},
                       {"measure", "Report the time and peak memory of the create alone."}});
    QStringList arguments = QCoreApplication::arguments();
    // "--trim 12 18": the end follows the start as a second value.
    for (qsizetype i = 0; i + 2 < arguments.size(); ++i) {
        if (arguments.at(i) == QLatin1String("--trim") && !arguments.at(i + 2).startsWith(QLatin1Char('-'))) {
            arguments.insert(i + 2, QStringLiteral("--trim"));
            i += 2;
        }
    }
    parser.process(arguments);
    const QStringList positional = parser.positionalArguments();
    if (positional.size() < 2) {
        return fail(QStringLiteral(
            "usage: vistrel-editor create|export-preview|export-thumbnails|checksum FILE ..."));
    }
    const QString command = positional.at(0);
    const QString source = positional.at(1);

    if (command == QLatin1String("checksum")) {
        const std::optional<QString> digest = FileChecksum::sha256(source);
        if (!digest) {
            return fail(QStringLiteral("Cannot read ") + source);
        }
        print(QJsonObject{{"file", source}, {"sha256", *digest}});
        return 0;
    }

    CommandDialogs dialogs;
    VistrelEditor editor(&dialogs, true);
    std::optional<MediaTimeRange> trim;
    if (const QStringList bounds = parser.values("trim"); bounds.size() == 2) {
        trim = MediaTimeRange{bounds.at(0).toDouble(), bounds.at(1).toDouble() - bounds.at(0).toDouble()};
    }
    const QString at = parser.value(command == QLatin1String("create") ? "thumbnail-at" : "at");
    const std::optional<double> thumbnailAt =
        at.isEmpty() ? std::nullopt : std::optional<double>(at.toDouble());
    try {
        TaskWaiter::wait(prepare(editor, source, trim, thumbnailAt),
                         [] { QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50); });
        if (command == QLatin1String("create")) {
            if (parser.isSet("quality")) {
                editor.videoEncoder()->setQualityPercentage(parser.value("quality").toDouble());
            }
            if (parser.isSet("no-audio") && editor.videoEncoder()->parameters()->includeAudio()) {
                editor.toggleAudio();
            }
            VistrelDraft draft = editor.draft();
            draft.title = parser.value("title");
            draft.tags = VistrelMetadataRules::sanitizedTags(parser.value("tags"));
            draft.category = VistrelMetadataRules::categoryForIdentifier(parser.value("category"));
            editor.setDraft(draft);
            editor.setShouldPublish(parser.isSet("publish"));
            if (parser.isSet("publish")) {
                TaskWaiter::wait(CloudKitManager::shared().checkAvailability(1),
                                 [] { QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50); });
            }
            DataStore store(DataStore::StorageOption::user(), QStringLiteral("Vistrel"));
            Library library(store);
            Preferences standard(QStringLiteral("com.norvane.Vistrel"));
            library.setStandardPreferences(&standard);
            SubmissionService submissions(CloudKitManager::shared());
            EditorHandOff::Dependencies handing = EditorHandOff::savingInto(library, submissions);
            handing.showStatus = [](const EditorHandOff::Status& status) {
                StandardOutput::print(status.message);
            };
            // The submission goes on after the create has returned; the command waits for it.
            bool submitting = false;
            handing.publishVistrel = [publish = handing.publishVistrel, &submitting](
                                         const QString& vistrelId,
                                         const EditorHandOff::Progress& progress) -> QCoro::Task<void> {
                submitting = true;
                const auto ended = qScopeGuard([&submitting] { submitting = false; });
                QCoro::Task<void> publishing = publish(vistrelId, progress);
                co_await publishing;
            };
            EditorHandOff handOff(handing);
            std::optional<bool> decision;
            editor.setOnDidCreate(
                [&decision, &handOff](const VistrelDraft& draft, bool publish) -> QCoro::Task<void> {
                    const VistrelDraft created = draft;
                    const bool publishes = publish;
                    decision = publishes;
                    QCoro::Task<void> handed = handOff.saveAndPublish(created, publishes);
                    co_await handed;
                });
            // What the load, keyframe step and trim left resident counts into the create's peak.
            const qint64 startKiB = memoryKiB("VmRSS:");
            restartPeakMemory();
            QElapsedTimer creating;
            creating.start();
            TaskWaiter::wait(editor.createVistrel(),
                             [] { QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50); });
            const double createSeconds = double(creating.nsecsElapsed()) / 1e9;
            while (submitting) {
                QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
            }
            QJsonObject result{{"draft", draftJson(editor.draft())},
                               {"alerts", dialogs.alerts},
                               {"publish", decision.value_or(false)}};
            if (parser.isSet("measure")) {
                result["measured"] =
                    QJsonObject{{"createSeconds", createSeconds},
                                {"createPeakKiB", memoryKiB("VmHWM:")},
                                {"createStartKiB", startKiB}};
            }
            if (const std::optional<VistrelEditor::EncodedInfo> info = editor.lastEncodedInfo()) {
                result["lastEncodedInfo"] = QJsonObject{{"fileSize", info->fileSize},
                                                        {"duration", info->duration},
                                                        {"width", info->width},
                                                        {"height", info->height}};
            }
            print(result);
            return 0;
        }
        if (command == QLatin1String("export-preview") && positional.size() == 4) {
            dialogs.answer = positional.at(2) == QLatin1String("small") ? 0 : 1;
            dialogs.target = positional.at(3);
            TaskWaiter::wait(editor.exportThumbnailPreview(),
                             [] { QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50); });
        } else if (command == QLatin1String("export-thumbnails") && positional.size() == 3) {
            dialogs.target = positional.at(2);
            TaskWaiter::wait(editor.exportThumbnails(),
                             [] { QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50); });
        } else {
            return fail(QStringLiteral("Unknown command or missing arguments: ") + command);
        }
        if (const std::optional<QString> error = editor.exportState()->error()) {
            return fail(*error);
        }
        print(QJsonObject{{"progress", editor.exportState()->progress()}, {"shownFolder", dialogs.shown}});
        return 0;
    } catch (const std::exception& error) {
        return fail(EncodingFailure::from(std::current_exception()).message);
    }
}
