// A developer command over the toolkit's system sources:
//   vistrel-toolkit observe BUNDLE_ID   running instances of an application, as they change
//   vistrel-toolkit device-info          this machine's DeviceInfo
//   vistrel-toolkit events               wake, screen and lock events, as they come
//   vistrel-toolkit appearance           the desktop appearance, then each change
//   vistrel-toolkit reveal PATH          shows the file selected in the file manager
#include "AppObserver.h"
#include "Appearance.h"
#include "DeviceInfo.h"
#include "DisplayPlatform.h"
#include "SystemPublisher.h"
#include "WorkspaceExtensions.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QUrl>
#include <csignal>
#include <cstdio>

namespace {

void print(const QString& line)
{
    std::printf("%s\n", qPrintable(line));
    std::fflush(stdout);
}

QString appearanceText(const Appearance& appearance)
{
    const QString accent =
        appearance.accentColor() ? appearance.accentColor()->name() : QStringLiteral("none");
    return QStringLiteral("dark %1, high contrast %2, dark aqua %3, accent %4")
        .arg(appearance.isDark())
        .arg(appearance.isHighContrast())
        .arg(Appearance::isDarkAqua(appearance.name()))
        .arg(accent);
}

int usage()
{
    std::fputs("usage: vistrel-toolkit observe BUNDLE_ID | device-info | events | appearance | reveal PATH\n",
               stderr);
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    // A command over system sources, over ssh too: without a display it reads them on no screen.
    DisplayPlatform::useOffscreenWithoutDisplay(argc, argv);
    QGuiApplication application(argc, argv);
    const QStringList arguments = application.arguments().mid(1);
    const QString command = arguments.value(0);
    for (const int signal : {SIGINT, SIGTERM}) {
        std::signal(signal, [](int) { QCoreApplication::quit(); });
    }

    if (command == QStringLiteral("reveal") && arguments.size() == 2) {
        const QUrl file = QUrl::fromLocalFile(QFileInfo(arguments[1]).absoluteFilePath());
        if (!WorkspaceExtensions::revealInFinder(file)) {
            std::fprintf(stderr, "vistrel-toolkit: %s is not an existing file\n", qPrintable(arguments[1]));
            return 1;
        }
        print(QStringLiteral("revealed %1").arg(file.toLocalFile()));
        return 0;
    }
    if (command == QStringLiteral("device-info") && arguments.size() == 1) {
        const auto info = DeviceInfo::current();
        if (!info) {
            std::fputs("vistrel-toolkit: the machine identifier cannot be read\n", stderr);
            return 1;
        }
        print(info->debugDescription());
        return 0;
    }

    std::vector<Cancellable> subscriptions;
    std::unique_ptr<AppObserver> observer;
    if (command == QStringLiteral("observe") && arguments.size() == 2) {
        observer = std::make_unique<AppObserver>(arguments[1]);
        subscriptions.push_back(observer->clientsPublisher().sink([](const AppObserver::Clients& clients) {
            print(QStringLiteral("%1 running").arg(clients.size()));
            for (const AppObserver::Client& client : clients) {
                print(QStringLiteral("  %1 %2 %3 since %4")
                          .arg(client.application.pid)
                          .arg(client.info ? client.info->versionDescription() : QStringLiteral("Unknown"),
                               client.application.executablePath,
                               client.application.launchDate.toString(Qt::ISODateWithMs)));
            }
        }));
    } else if (command == QStringLiteral("events") && arguments.size() == 1) {
        subscriptions.push_back(
            SystemPublisher::didWake().sink([](const Void&) { print(QStringLiteral("didWake")); }));
        subscriptions.push_back(SystemPublisher::screenParametersChanged().sink(
            [](const Void&) { print(QStringLiteral("screenParametersChanged")); }));
        subscriptions.push_back(SystemPublisher::screenLocked().sink(
            [](bool locked) { print(QStringLiteral("screenLocked %1").arg(locked ? "true" : "false")); }));
    } else if (command == QStringLiteral("appearance") && arguments.size() == 1) {
        Appearance& appearance = Appearance::shared();
        QObject::connect(&appearance, &Appearance::changed,
                         [&appearance] { print(appearanceText(appearance)); });
        print(appearanceText(appearance));
    } else {
        return usage();
    }
    return application.exec();
}
