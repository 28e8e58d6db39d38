// vistrel-analytics-probe [--count N] EVENT [KEY=VALUE]...
//
// Configures analytics as a program does (key, server and opt-out included) and sends EVENT N times
// with the properties given, then quits, which sends what is queued.
#include "Analytics.h"
#include "SharedSettings.h"

#include <QCoreApplication>
#include <QTextStream>
#include <QTimer>

namespace {

int usage()
{
    QTextStream(stderr) << "usage: vistrel-analytics-probe [--count N] EVENT [KEY=VALUE]...\n";
    return 64;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    QStringList arguments = QCoreApplication::arguments().mid(1);
    int count = 1;
    // Two arguments are required so that a value can be taken. A lone "--count" skips this block
    // and is caught by the check for a leading "--" below.
    if (arguments.size() >= 2 && arguments.first() == QStringLiteral("--count")) {
        arguments.removeFirst();
        bool valid = false;
        count = arguments.takeFirst().toInt(&valid);
        // Zero is accepted: the program is then configured but sends no EVENT.
        if (!valid || count < 0) {
            return usage();
        }
    }
    if (arguments.isEmpty() || arguments.first().startsWith(QStringLiteral("--"))) {
        return usage();
    }
    const QString event = arguments.takeFirst();
    QVariantMap properties;
    for (const QString& argument : arguments) {
        const qsizetype equals = argument.indexOf(QLatin1Char('='));
        // Rejects both a missing "=" (-1) and an empty key (0). Only the first "=" splits, so
        // "a=b=c" gives the key "a" and the value "b=c"; "size=" gives an empty value.
        if (equals <= 0) {
            return usage();
        }
        // A repeated key keeps its last value.
        properties.insert(argument.left(equals), argument.mid(equals + 1));
    }

    AnalyticsConfiguration configuration =
        AnalyticsConfiguration::fromBuild(QStringLiteral("vistrel-analytics-probe"));
    configuration.logger = [](const QString& message) { QTextStream(stderr) << message << '\n'; };
    Analytics::configure(configuration, SharedSettings::suite());
    for (int index = 0; index < count; ++index) {
        Analytics::track(event, properties.isEmpty() ? std::nullopt : std::optional<QVariantMap>(properties));
    }
    // A quit called before exec() would have no effect, so it is queued to run once the event loop
    // has started.
    QTimer::singleShot(0, &application, &QCoreApplication::quit);
    return application.exec();
}
