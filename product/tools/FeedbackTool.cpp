// vistrel-feedback: drives the feedback manager against a backend, by default the local one that
// `vistrel-backend-standin --port 5001 --feedback demo` plays. Prints JSON; a failure exits 1 with its text.
//   vistrel-feedback [--base URL] [--user ID] topics [--status S] | items TOPIC | vote-topic ID | vote-item
//   ID
//     | create --title T [--description D] [--email E] [--category bug|feature] [--topic ID] [--attach
//     FILE]... | collect-logs | state
#include "ApiError.h"
#include "AppLogger.h"
#include "CreateFeedbackModel.h"
#include "Error.h"
#include "FeedbackManager.h"
#include "FeedbackStateCache.h"
#include "Preferences.h"
#include "RegularFile.h"
#include "TaskWaiter.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMimeDatabase>
#include <QTimer>
#include <cstdio>

namespace {

// The tool keeps its own cache, apart from the application's.
const QString toolDomain = QStringLiteral("com.norvane.Vistrel.FeedbackTool");

// The return value is the exit code, so main can end with it: 2 marks a command line that was not
// understood, 1 a command that failed.
int usage()
{
    std::fprintf(stderr,
                 "usage: vistrel-feedback [--base URL] [--user ID] COMMAND\n"
                 "  topics [--status pending|open|completed|rejected]\n"
                 "  items TOPIC\n"
                 "  vote-topic ID\n"
                 "  vote-item ID\n"
                 "  create --title T [--description D] [--email E] [--category bug|feature] [--topic ID]\n"
                 "         [--attach FILE]...\n"
                 "  collect-logs\n"
                 "  state\n");
    return 2;
}

// The size is passed on explicitly, and the indented form already ends with a newline, so none is
// added.
void print(const QJsonObject& object)
{
    const QByteArray text = QJsonDocument(object).toJson(QJsonDocument::Indented);
    std::fwrite(text.constData(), 1, size_t(text.size()), stdout);
}

// The create sheet's limit holds here too.
FeedbackUploadAttachment readAttachment(const QString& path)
{
    RegularFile file(path, CreateFeedbackModel::maxAttachmentFileBytes);
    const QByteArray data = file.readAll();
    // Typed from the bytes read: the path is not opened again.
    const QString type = QMimeDatabase().mimeTypeForFileNameAndData(path, data).name();
    // Only the last part of the path becomes the name: logs/today/a.txt is attached as a.txt.
    return {QFileInfo(path).fileName(), type, data};
}

// Turns an option's text into its enum case. `option` serves only the message: if fromRaw has no
// case for foo, --status foo throws "Unknown status: foo".
template <typename E> E parsedCase(const QString& raw, const char* option)
{
    const std::optional<E> value = fromRaw<E>(raw);
    if (!value) {
        throw ApiError(QStringLiteral("Unknown %1: %2").arg(QLatin1String(option), raw));
    }
    return *value;
}

// Picks the command by the first positional argument and yields the JSON that main prints. Both
// parameters are references held across suspensions, so manager and parser must outlive the task;
// main keeps them as locals while it waits.
QCoro::Task<QJsonObject> run(FeedbackManager& manager, const QCommandLineParser& parser)
{
    const QStringList arguments = parser.positionalArguments();
    const QString command = arguments.value(0);
    // value() gives an empty string past the end of the list, so a missing TOPIC or ID needs no
    // length check here.
    const QString subject = arguments.value(1);
    if (command == QLatin1String("topics")) {
        // Stays empty without --status, so loadTopics can tell "not given" from any real status.
        std::optional<FeedbackStatus> status;
        if (parser.isSet(QStringLiteral("status"))) {
            status = parsedCase<FeedbackStatus>(parser.value(QStringLiteral("status")), "status");
        }
        auto loading = manager.loadTopics(status);
        co_await std::move(loading);
        // The awaited call's own result is not used. The topics are read back from the manager, so
        // this has to follow the await.
        co_return QJsonObject{
            {QStringLiteral("topics"),
             FeedbackCoding::encodeRecords(manager.topics(), FeedbackDateForm::internetText)}};
    }
    // Without a TOPIC this test fails, and so do all the later ones, so the command ends at the
    // throw below and shows the usage text.
    if (command == QLatin1String("items") && !subject.isEmpty()) {
        auto loading = manager.loadItems(subject);
        co_await std::move(loading);
        co_return QJsonObject{
            {QStringLiteral("items"),
             FeedbackCoding::encodeRecords(manager.items(subject), FeedbackDateForm::internetText)}};
    }
    if (command == QLatin1String("vote-topic") && !subject.isEmpty()) {
        auto voting = manager.voteTopic(subject);
        // A vote prints the response itself, not the manager's list as the two loading commands
        // do.
        const VoteFeedbackTopicResponse response = co_await std::move(voting);
        co_return response.toJson();
    }
    if (command == QLatin1String("vote-item") && !subject.isEmpty()) {
        auto voting = manager.voteItem(subject);
        const VoteFeedbackItemResponse response = co_await std::move(voting);
        co_return response.toJson();
    }
    if (command == QLatin1String("create")) {
        QList<FeedbackUploadAttachment> files;
        // Every file is read and the category parsed before createFeedback is called, so an
        // exception from either step ends the command with nothing submitted.
        for (const QString& path : parser.values(QStringLiteral("attach"))) {
            files.append(readAttachment(path));
        }
        std::optional<FeedbackCategory> category;
        if (parser.isSet(QStringLiteral("category"))) {
            category = parsedCase<FeedbackCategory>(parser.value(QStringLiteral("category")), "category");
        }
        // Keeps an absent option apart from an empty one: no --email gives nullopt, while --email
        // "" gives an optional holding an empty string.
        const auto optionalValue = [&parser](const QString& name) {
            return parser.isSet(name) ? std::optional<QString>(parser.value(name)) : std::nullopt;
        };
        const QString title = parser.value(QStringLiteral("title"));
        const QString description = parser.value(QStringLiteral("description"));
        const std::optional<QString> email = optionalValue(QStringLiteral("email"));
        const std::optional<QString> topic = optionalValue(QStringLiteral("topic"));
        auto creating = manager.createFeedback(title, description, email, topic, category, files);
        const FeedbackItem created = co_await std::move(creating);
        co_return QJsonObject{{QStringLiteral("item"), created.toJson(FeedbackDateForm::internetText)}};
    }
    if (command == QLatin1String("collect-logs")) {
        auto collecting = manager.collectLogAttachment();
        const std::optional<FeedbackUploadAttachment> attachment = co_await std::move(collecting);
        // The key is present even when there is no attachment; its value is then null.
        co_return QJsonObject{{QStringLiteral("attachment"),
                               attachment ? QJsonValue(attachment->toJson()) : QJsonValue(QJsonValue::Null)}};
    }
    if (command == QLatin1String("state")) {
        co_return manager.state().toJson(FeedbackDateForm::internetText);
    }
    // Reached by an unknown command and by one that lacks its subject. The exception travels
    // through the task to main, which catches this type separately and prints the usage text
    // instead of the message.
    throw std::invalid_argument("usage");
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addOptions({
        {QStringLiteral("base"), QStringLiteral("Base URL of the local backend's functions"),
         QStringLiteral("URL")},
        {QStringLiteral("user"), QStringLiteral("The host's user id (sent as its keyed hash)"),
         QStringLiteral("ID")},
        {QStringLiteral("status"), QStringLiteral("Topic status"), QStringLiteral("S")},
        {QStringLiteral("title"), QStringLiteral("Title"), QStringLiteral("T")},
        {QStringLiteral("description"), QStringLiteral("Description"), QStringLiteral("D")},
        {QStringLiteral("email"), QStringLiteral("Contact address"), QStringLiteral("E")},
        {QStringLiteral("category"), QStringLiteral("bug or feature"), QStringLiteral("C")},
        {QStringLiteral("topic"), QStringLiteral("Topic of a comment"), QStringLiteral("ID")},
        {QStringLiteral("attach"), QStringLiteral("A file to attach"), QStringLiteral("FILE")},
    });
    // parse() only reports failure, where process() would print its own message and exit, so bad
    // options get this tool's usage text and exit code 2.
    if (!parser.parse(app.arguments()) || parser.positionalArguments().isEmpty()) {
        return usage();
    }
    // Log lines go to standard error, so standard output is only the answer.
    AppLogger::setSink(
        [](const AppLogger::Entry& entry) { std::fprintf(stderr, "%s\n", entry.line.toUtf8().constData()); });

    Preferences preferences(toolDomain);
    if (parser.isSet(QStringLiteral("base"))) {
        const QString base = parser.value(QStringLiteral("base"));
        if (!isValidBackendBaseURL(Api::local, base)) {
            std::fprintf(stderr, "Invalid backend base URL: %s (http to a loopback address, ending with /)\n",
                         qPrintable(base));
            return 1;
        }
        // Registered before the manager is built on these preferences, so the manager cannot look
        // up the base before it is there.
        preferences.registerDefaults({{backendBaseURLKey(Api::local), base}});
    }
    FeedbackManager manager(preferences, Clock::system(), FeedbackStateCache::defaultPath(toolDomain));
    if (parser.isSet(QStringLiteral("user"))) {
        // Set ahead of configure(), so the id is already in place when configuration runs.
        manager.setUserId(parser.value(QStringLiteral("user")));
    }
    manager.configure(FeedbackManagerConfig::application(Api::local, {}));

    int status = 0;
    try {
        print(TaskWaiter::wait(run(manager, parser)));
    } catch (const Error& error) {
        std::fprintf(stderr, "%s\n", error.localizedDescription().toUtf8().constData());
        // A failed command does not return here. It still runs the event loop below, so state
        // changed before the failure also gets its delayed save.
        status = 1;
    } catch (const std::invalid_argument&) {
        return usage();
    }
    // The state is saved after its debounce.
    QTimer::singleShot(FeedbackManager::saveDelayMilliseconds + 100, &app, &QCoreApplication::quit);
    // The loop lets the save timer fire. The quit comes 100 ms after the full delay, counted from
    // now, so a save scheduled during the command falls due first. The exit code is `status`, not
    // the loop's result.
    app.exec();
    return status;
}
