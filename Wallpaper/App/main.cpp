#include "AppDelegate.h"
#include "AppLogger.h"
#include "Bundle.h"
#include "DebugWindow.h"
#include "DebugWindowLoader.h"
#include "DisplayPlatform.h"
#include "HeifImageFormat.h"
#include "MediaHeapPolicy.h"
#include "PlayerCoordinator.h"
#include "PlayerManager.h"
#include "Preferences.h"
#include "QuitOnSignals.h"
#include "SampleVistrel.h"
#include "SharedSettings.h"

#include <QApplication>
#include <QCommandLineParser>
#include <cstring>

int main(int argc, char** argv)
{
    // The players' decoder threads and frames give back what a removed screen's player held.
    MediaHeapPolicy::apply();
    if (!DisplayPlatform::requireDisplay("VistrelWallpaper", argc, argv)) {
        return 1;
    }
    QApplication application(argc, argv);
    // A background agent: no window keeps it alive, the tray icon does.
    QApplication::setQuitOnLastWindowClosed(false);
    QApplication::setApplicationName(QStringLiteral("VistrelWallpaper"));
    Preferences::setProblemHandler([](const QString& message) { AppLogger::warning(message); });
    HeifImageFormat::registerPlugin();

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Vistrel Wallpaper: plays the configured wallpapers."));
    parser.addHelpOption();
    const QCommandLineOption sample(
        QStringLiteral("play-sample-if-unconfigured"),
        QStringLiteral("Play the bundled sample when nothing is configured yet."));
    const QCommandLineOption debug(QStringLiteral("debug-window"),
                                   QStringLiteral("Open the diagnostics window."));
    parser.addOptions({sample, debug});
    parser.process(application);

    if (parser.isSet(sample)) {
        SampleVistrel::playIfUnconfigured(SharedSettings::suite(), Bundle::main());
    }

    // A logout's SIGTERM and a closed terminal's SIGHUP quit as the menu's Quit does: the players stop
    // and the quit is logged, instead of the process dying where it stands.
    const QuitOnSignals quitOnSignals;
    QObject::connect(&quitOnSignals, &QuitOnSignals::received, [](int number) {
        AppLogger::info(
            QStringLiteral("Received SIG%1, quitting").arg(QString::fromLatin1(sigabbrev_np(number))));
    });

    // The application holds its delegate for the life of the process.
    static AppDelegate* delegate = new AppDelegate();
    delegate->applicationDidFinishLaunching();

    std::unique_ptr<DebugWindow> debugWindow;
    if (parser.isSet(debug)) {
        debugWindow = DebugWindowLoader::load(Bundle::main().bundlePath(),
                                              {*PlayerCoordinator::shared(), PlayerManager::shared(),
                                               AppDelegate::clientDaemonCoordinator(),
                                               SharedSettings::suite(), AppDelegate::clientScreens()});
        if (debugWindow) {
            delegate->setDebugWindow(debugWindow.get());
            debugWindow->show();
        }
    }
    const int status = application.exec();
    delegate->applicationWillTerminate();
    return status;
}
