#include "AppDelegate.h"
#include "AppLogger.h"
#include "Bundle.h"
#include "DeepLink.h"
#include "DisplayPlatform.h"
#include "MediaHeapPolicy.h"
#include "OnboardingManager.h"
#include "Preferences.h"
#include "QuitOnSignals.h"
#include "SingleInstance.h"
#include "UpdateInstaller.h"
#include "UrlOpener.h"
#include "WallpaperDiagnosticsCommand.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QJsonDocument>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QUrl>
#include <cstdio>

#include "ShellQmlPlugins.h"
Q_IMPORT_QML_PLUGIN(Norvane_FoundationPlugin)

namespace {

void printLine(const QString& line, FILE* stream)
{
    std::fputs(qPrintable(line + QLatin1Char('\n')), stream);
    std::fflush(stream);
}

} // namespace

int main(int argc, char** argv)
{
    MediaHeapPolicy::apply();
    // The editor's video item draws through OpenGL; set before any window exists.
    QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL);
    if (!DisplayPlatform::requireDisplay("Vistrel", argc, argv)) {
        return 1;
    }
    QApplication application(argc, argv);
    QGuiApplication::setApplicationName(QStringLiteral("Vistrel"));
    QGuiApplication::setDesktopFileName(QStringLiteral("com.norvane.Vistrel"));
    Preferences::setProblemHandler([](const QString& message) { AppLogger::warning(message); });

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Vistrel: animated video wallpapers."));
    parser.addHelpOption();
    const QCommandLineOption openRoute(QStringLiteral("open-route"),
                                       QStringLiteral("Show a page: a case name or case:payload."),
                                       QStringLiteral("ROUTE"));
    const QCommandLineOption describeLink(QStringLiteral("describe-link"),
                                          QStringLiteral("Print what a vistrel:// link opens, as JSON."),
                                          QStringLiteral("URL"));
    // Given by the updater to the new program it starts: the pid of the program it replaced.
    const QCommandLineOption afterUpdate(QStringLiteral("after-update"),
                                         QStringLiteral("Finish an update started by the process PID."),
                                         QStringLiteral("PID"));
    const QCommandLineOption collectDiagnostics(QStringLiteral("collect-diagnostics"),
                                                QStringLiteral("Write the wallpaper diagnostics archive."),
                                                QStringLiteral("OUT.zip"));
    // For reviewers: one form of the onboarding for this run, whatever is stored; nothing is written.
    const QCommandLineOption onboarding(QStringLiteral("onboarding"),
                                        QStringLiteral("Show the onboarding as first-run, interest-selection or none."),
                                        QStringLiteral("FORM"));
    // Read by apiFromArguments: the backend environment of this run.
    const QCommandLineOption apiLocal(
        QStringLiteral("api-local"),
        QStringLiteral("Use the local backend on loopback (VISTREL_BACKEND_URL names it)."));
    const QCommandLineOption apiDev(QStringLiteral("api-dev"),
                                    QStringLiteral("Use the development backend."));
    parser.addOptions(
        {openRoute, describeLink, afterUpdate, collectDiagnostics, onboarding, apiLocal, apiDev});
    parser.addPositionalArgument(QStringLiteral("links"), QStringLiteral("vistrel:// links to open."),
                                 QStringLiteral("[links...]"));
    parser.process(application);
    if (parser.isSet(collectDiagnostics)) {
        return WallpaperDiagnosticsCommand::run(parser.value(collectDiagnostics));
    }

    if (parser.isSet(describeLink)) {
        try {
            const DeepLink link = DeepLink::fromUrl(parser.value(describeLink));
            printLine(QString::fromUtf8(QJsonDocument(link.toJson()).toJson(QJsonDocument::Compact)), stdout);
            return 0;
        } catch (const Error& error) {
            printLine(error.localizedDescription(), stderr);
            return 2;
        }
    }
    QStringList links = parser.positionalArguments();
    if (parser.isSet(openRoute)) {
        try {
            DeepLink::fromRoute(parser.value(openRoute));
        } catch (const Error& error) {
            printLine(error.localizedDescription(), stderr);
            return 2;
        }
        links.append(QStringLiteral("vistrel://route/") +
                     QString::fromUtf8(QUrl::toPercentEncoding(parser.value(openRoute), ":")));
    }

    if (parser.isSet(afterUpdate)) {
        bool valid = false;
        const qint64 replaced = parser.value(afterUpdate).toLongLong(&valid);
        if (valid && replaced > 0) {
            // The replaced program still holds the single instance until it has ended.
            UpdateInstaller::finishAfterUpdate(Bundle::main().bundlePath(), replaced);
        }
    }

    if (std::optional<OnboardingManager::Flow> form;
        parser.isSet(onboarding) && !OnboardingManager::flowNamed(parser.value(onboarding), form)) {
        printLine(QStringLiteral("--onboarding takes first-run, interest-selection or none."), stderr);
        return 2;
    }

    SingleInstance instance;
    if (!instance.claim()) {
        return SingleInstance::forward(links);
    }
    // A logout's SIGTERM quits as the menu's Quit does, so what is kept on quitting is kept.
    const QuitOnSignals quitOnSignals;

    // The application holds its delegate for the life of the process.
    AppDelegate::Launch launch = AppDelegate::applicationLaunch(QCoreApplication::arguments());
    launch.onboarding = parser.value(onboarding);
    static AppDelegate* delegate = new AppDelegate(std::move(launch), UrlOpener::shared());
    QObject::connect(&instance, &SingleInstance::activateRequested, delegate, &AppDelegate::activate);
    QObject::connect(&instance, &SingleInstance::openRequested, delegate, &AppDelegate::openUrls);
    delegate->applicationWillFinishLaunching();
    delegate->applicationDidFinishLaunching();
    if (!links.isEmpty()) {
        delegate->openUrls(links);
    }
    return application.exec();
}
