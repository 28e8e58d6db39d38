// vistrel-backend-standin: the loopback backend for reviewers and manual runs.
#include "BackendStandIn.h"
#include "FeedbackBoardStandIn.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTextStream>
#include <cstdio>

namespace {

// Turns a request into one JSON object for the log. The body is decoded as UTF-8, so bytes that
// are not valid text, as in a binary upload, come out as replacement characters.
QJsonObject logLine(const BackendStandIn::Request& request)
{
    QJsonObject headers;
    for (const auto& [name, value] : request.headers) {
        // An object holds one value per key, so when a header is repeated under the same spelling
        // the last one is logged.
        headers.insert(QString::fromLatin1(name), QString::fromUtf8(value));
    }
    return {{QStringLiteral("method"), QString::fromLatin1(request.method)},
            {QStringLiteral("path"), QString::fromUtf8(request.path)},
            {QStringLiteral("headers"), headers},
            {QStringLiteral("body"), QString::fromUtf8(request.body)}};
}

} // namespace

// Sets up notices, board and files before listening, so a bad option ends with exit code 1 before
// any client can connect. Requests are handled only once exec() runs, so connecting the log after
// listen() misses none.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("A loopback stand-in for the backend functions"));
    parser.addHelpOption();
    const QCommandLineOption portOption(QStringLiteral("port"), QStringLiteral("Port (0 picks one)"),
                                        QStringLiteral("N"), QStringLiteral("0"));
    const QCommandLineOption logOption(QStringLiteral("log"), QStringLiteral("Append requests as JSON lines"),
                                       QStringLiteral("FILE"));
    const QCommandLineOption noticesOption(QStringLiteral("notices"),
                                           QStringLiteral("JSON {\"notices\": [...]} for getAnnouncements"),
                                           QStringLiteral("FILE"));
    const QCommandLineOption filesOption(
        QStringLiteral("files"), QStringLiteral("Folder served under /files/"), QStringLiteral("DIR"));
    const QCommandLineOption feedbackOption(QStringLiteral("feedback"),
                                            QStringLiteral("Seed the feedback board (\"demo\")"),
                                            QStringLiteral("SEED"));
    const QCommandLineOption fileAfterOption(
        QStringLiteral("file-pending-after"),
        QStringLiteral("File pending reports without a topic and open pending topics after S seconds"),
        QStringLiteral("S"));
    parser.addOptions({portOption, logOption, noticesOption, filesOption, feedbackOption, fileAfterOption});
    // process() handles --help and unknown options itself and exits, so the code below sees only a
    // command line that parsed.
    parser.process(app);

    BackendStandIn standIn;
    if (parser.isSet(noticesOption)) {
        QFile file(parser.value(noticesOption));
        QJsonParseError error{};
        // A file that cannot be opened becomes an empty document, which fails the same check as
        // malformed JSON and gives the same message.
        const QJsonDocument document = file.open(QIODevice::ReadOnly)
                                           ? QJsonDocument::fromJson(file.readAll(), &error)
                                           : QJsonDocument();
        // Only the outer shape is checked; the entries of the array are passed on as they are.
        if (!document.isObject() || !document.object().value(QStringLiteral("notices")).isArray()) {
            std::fprintf(stderr, "Cannot read notices from %s\n", qPrintable(file.fileName()));
            return 1;
        }
        standIn.setNotices(document.object().value(QStringLiteral("notices")).toArray());
    }
    if (parser.isSet(feedbackOption)) {
        if (parser.value(feedbackOption) != QLatin1String("demo")) {
            std::fprintf(stderr, "Unknown feedback seed %s (only \"demo\")\n",
                         qPrintable(parser.value(feedbackOption)));
            return 1;
        }
        standIn.feedback().seedDemo();
    }
    if (parser.isSet(fileAfterOption)) {
        bool valid = false;
        const double seconds = parser.value(fileAfterOption).toDouble(&valid);
        // One day is the upper limit. In milliseconds that is 86,400,000, which fits an int; 1.5
        // seconds becomes 1500.
        if (!valid || seconds < 0 || seconds > 86400) {
            std::fprintf(stderr, "Invalid --file-pending-after %s\n",
                         qPrintable(parser.value(fileAfterOption)));
            return 1;
        }
        standIn.feedback().setFilePendingAfter(int(seconds * 1000));
    }
    if (parser.isSet(filesOption)) {
        standIn.setFilesFolder(parser.value(filesOption));
    }
    bool portValid = false;
    const uint port = parser.value(portOption).toUInt(&portValid);
    // The range is tested before the cast, since 65536 would wrap to 0 and silently pick a free
    // port. listen() runs last, only for a valid number.
    if (!portValid || port > 65535 || !standIn.listen(quint16(port))) {
        std::fprintf(stderr, "Cannot listen on 127.0.0.1:%s\n", qPrintable(parser.value(portOption)));
        return 1;
    }

    // Declared outside the block because the lambda below holds a reference to it, so it must live
    // until exec() returns.
    QFile log;
    if (parser.isSet(logOption)) {
        log.setFileName(parser.value(logOption));
        if (!log.open(QIODevice::WriteOnly | QIODevice::Append)) {
            std::fprintf(stderr, "Cannot write %s\n", qPrintable(log.fileName()));
            return 1;
        }
    }
    QObject::connect(
        &standIn, &BackendStandIn::requestReceived, &app, [&log](const BackendStandIn::Request& request) {
            const QByteArray line = QJsonDocument(logLine(request)).toJson(QJsonDocument::Compact) + '\n';
            if (log.isOpen()) {
                log.write(line);
                // Flushed after each request, so someone following the log sees the line at once
                // and a killed process loses none already handled.
                log.flush();
            } else {
                std::fwrite(line.constData(), 1, size_t(line.size()), stdout);
                std::fflush(stdout);
            }
        });
    // Printed only after listen(), when port 0 has become a real one. It precedes any logged
    // request, so a script can read the base URL from the first line; the flush matters when
    // standard output is a pipe.
    std::printf("%s\n", qPrintable(standIn.baseURL()));
    std::fflush(stdout);
    return app.exec();
}
