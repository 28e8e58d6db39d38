// Shows the Settings page's background-item card (or plain QML running the same three animations) for a
// number of seconds and prints the CPU seconds over them, after one second of settling, the peak RSS, the
// frames drawn and whether the card's preview has a tick pending: what scripts/bench settings compares.
// "minimised" shows the window minimised.
#include "AlertPresenterUserAlerts.h"
#include "Clock.h"
#include "LoginItemPreviewModel.h"
#include "RunMeasures.h"
#include "SettingsEnvironment.h"
#include "ShownSceneRun.h"
#include "SystemdLoginItemsSettings.h"
#include "UrlOpener.h"

#include <QGuiApplication>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <cstdio>

#include "ShellQmlPlugins.h"

int main(int argc, char** argv)
{
    QGuiApplication application(argc, argv);
    const QStringList arguments = application.arguments();
    bool ok = false;
    const double seconds = arguments.value(2).toDouble(&ok);
    const bool minimised = arguments.value(3) == QLatin1String("minimised");
    if (arguments.size() < 3 || !ok || seconds <= 0 || (arguments[1] != "card" && arguments[1] != "plain")) {
        std::fputs("usage: settings-bench card|plain SECONDS [minimised]\n", stderr);
        return 2;
    }
    // The card's models over the application's own alerts, login items and clock; nothing is pressed.
    AlertPresenterUserAlerts alerts(UrlOpener::shared());
    SystemdLoginItemsSettings loginItems(SystemdDaemonService::daemon(QStringLiteral("com.norvane.VistrelDaemon.plist")));
    SettingsEnvironment environment;
    environment.alerts = &alerts;
    environment.clock = &Clock::system();
    environment.loginItems = &loginItems;
    SettingsEnvironment::set(environment);

    QQuickView view;
    view.engine()->addImportPath(QStringLiteral("qrc:/qt/qml"));
    view.setSource(QUrl::fromLocalFile(QStringLiteral(BENCH_SCENES "/settings-%1.qml").arg(arguments[1])));
    if (view.status() != QQuickView::Ready) {
        std::fprintf(stderr, "%s\n", qPrintable(view.errors().value(0).toString()));
        return 1;
    }
    ShownSceneRun::measure(view, seconds, [&view](double cpu, int frames) {
        const auto* ticks = view.rootObject()->findChild<LoginItemPreviewModel*>(QStringLiteral("previewTicks"));
        std::printf("cpu=%.3f kib=%lld frames=%d pending=%d\n", cpu, qlonglong(RunMeasures::peakKilobytes()), frames,
                    ticks ? int(ticks->hasPendingTick()) : -1);
        std::fflush(stdout);
    });
    if (minimised) {
        view.showMinimized();
    } else {
        view.show();
    }
    return application.exec();
}
