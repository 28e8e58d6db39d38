// vistrel-daemon-ctl [--socket PATH] ping TEXT | fix-permissions | kill-service
// Sends one route to the daemon and prints {"reply": …} or {"error": …} as JSON. Exits 0 for a reply
// (true for the Boolean routes), 1 for the reply false, 2 when the request did not get through.
#include "DaemonEndpoint.h"
#include "IpcClient.h"
#include "IpcError.h"
#include "Routes.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimer>
#include <cstdio>

namespace {

void print(const QJsonObject& object)
{
    std::fprintf(stdout, "%s\n", QJsonDocument(object).toJson(QJsonDocument::Compact).constData());
}

QCoro::Task<int> run(IpcClient client, QStringList command)
{
    try {
        if (command.first() == QLatin1String("ping")) {
            const QString reply = co_await client.send(Routes::ping(), command.value(1));
            print({{QLatin1String("reply"), reply}});
            co_return 0;
        }
        const bool reply = co_await client.send(command.first() == QLatin1String("kill-service")
                                                    ? Routes::killIdleassetsd()
                                                    : Routes::fixLegacyFilePermissions());
        print({{QLatin1String("reply"), reply}});
        co_return reply ? 0 : 1;
    } catch (const IpcError& error) {
        print({{QLatin1String("error"), error.toJson()}});
        co_return 2;
    }
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Sends one request to VistrelDaemon."));
    parser.addHelpOption();
    const QCommandLineOption socket(QStringLiteral("socket"), QStringLiteral("The daemon's socket."),
                                    QStringLiteral("path"),
                                    DaemonEndpoint::socketPath(DaemonEndpoint::defaultIdentifier()));
    parser.addOption(socket);
    parser.addPositionalArgument(QStringLiteral("command"),
                                 QStringLiteral("ping TEXT | fix-permissions | kill-service"));
    parser.process(app);

    const QStringList command = parser.positionalArguments();
    const bool valid = (command.size() == 2 && command[0] == QLatin1String("ping")) ||
                       (command.size() == 1 && (command[0] == QLatin1String("fix-permissions") ||
                                                command[0] == QLatin1String("kill-service")));
    if (!valid) {
        std::fprintf(stderr, "%s", qPrintable(parser.helpText()));
        return 64;
    }
    int status = 2;
    // Started from the event loop, so that a request that fails at once still ends the loop.
    QTimer::singleShot(0, &app, [&] {
        QCoro::connect(run(IpcClient(parser.value(socket)), command), &app, [&](int code) {
            status = code;
            app.quit();
        });
    });
    app.exec();
    return status;
}
