// VistrelDaemon [--socket PATH] [--store-root DIR] [--group NAME]
#include "AppLogger.h"
#include "DaemonServer.h"

#include <QCommandLineParser>
#include <QCoreApplication>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // The daemon logs as a process without a bundle identifier of its own.
    AppLogger::configure(QStringLiteral("com.norvane.app"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Serves the privileged routes of Vistrel."));
    parser.addHelpOption();
    const QCommandLineOption socket(QStringLiteral("socket"), QStringLiteral("Listen on <path>."),
                                    QStringLiteral("path"));
    const QCommandLineOption storeRoot(
        QStringLiteral("store-root"),
        QStringLiteral("The folder that holds the legacy aerial store's paths."), QStringLiteral("dir"));
    const QCommandLineOption group(
        QStringLiteral("group"), QStringLiteral("The group given the legacy aerial store (default vistrel)."),
        QStringLiteral("name"));
    parser.addOptions({socket, storeRoot, group});
    parser.process(app);

    DaemonServer& server = DaemonServer::shared();
    DaemonServer::Options options = server.options();
    if (parser.isSet(socket)) {
        options.socketPath = parser.value(socket);
    }
    if (parser.isSet(storeRoot)) {
        options.storeRoot = parser.value(storeRoot);
    }
    if (parser.isSet(group)) {
        options.group = parser.value(group);
    }
    server.setOptions(options);
    try {
        server.start();
    } catch (const std::exception& error) {
        AppLogger::error(error);
        std::fprintf(stderr, "VistrelDaemon: %s\n", error.what());
    }
    return 1;
}
