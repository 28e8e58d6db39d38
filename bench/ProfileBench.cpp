// The profile page's costs, as scripts/bench profile compares them:
//
//   profile-bench stats FOLDER
//       Over a bulk-seeded database: a profile's first statistics (the query and decode of the newest
//       period through ProfileStatistics, with an empty cache) against PeriodStatsRecord::decompress
//       plus QJsonDocument on the same bytes, medians of five rounds taken in turns; a second profile
//       within the hour (from the cache) and the queries it made; the longest gap between frames of a
//       window animating while those two run, and the frames drawn then. Prints the parts of the first
//       on one line, then "first=<s> plain=<s> second=<s> secondQueries=<n> gap=<ms> frames=<n>".
//   profile-bench avatar|dots SECONDS [minimised]
//       The diamond tier's tiered avatar on the clock, or a plain QML page moving 15 dots at 30 Hz,
//       for SECONDS after a second of settling; "minimised" shows the window minimised. Prints
//       "cpu=<s> frames=<n>".
#include "Clock.h"
#include "CloudAsyncDatabase.h"
#include "EmbeddedCloudContainer.h"
#include "FaultInjectingCloudDatabase.h"
#include "PeriodStatsRecord.h"
#include "ProfileStatistics.h"
#include "RunMeasures.h"
#include "SqliteCloudDatabase.h"
#include "StatsPeriodCache.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QTimer>
#include <QtQml/qqmlextensionplugin.h>
#include <algorithm>
#include <cstdio>
#include <sys/resource.h>

Q_IMPORT_QML_PLUGIN(Vistrel_ViewsPlugin)

namespace {

using RunMeasures::median;
using RunMeasures::seconds;
using RunMeasures::wait;

double cpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// A turning square: a frame is due every vsync, so a stalled GUI thread shows as a gap.
const char* spinner = R"(
import QtQuick
Rectangle {
    width: 400; height: 300; color: "white"
    Rectangle {
        anchors.centerIn: parent; width: 120; height: 120; color: "steelblue"
        RotationAnimation on rotation { from: 0; to: 360; duration: 2000; loops: Animation.Infinite }
    }
})";

// The newest period's stored stream, as ProfileStatistics reads it.
QByteArray periodBytes(const CloudRecord& record)
{
    const PeriodStatsRecord period(record);
    if (const std::optional<QByteArray> data = period.data()) {
        return *data;
    }
    QFile file(period.dataFile() ? period.dataFile()->localPath() : QString());
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "the newest period has no stream\n");
        std::exit(1);
    }
    return file.readAll();
}

void runEvents(int milliseconds)
{
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
}

int stats(const QString& folder)
{
    QQuickView view;
    view.setColor(Qt::white);
    qint64 lastFrame = -1;
    int frames = 0;
    qint64 longestGap = 0;
    bool timing = false;
    QElapsedTimer clock;
    clock.start();
    QObject::connect(&view, &QQuickWindow::frameSwapped, &view, [&] {
        const qint64 now = clock.nsecsElapsed();
        if (timing) {
            longestGap = std::max(longestGap, now - lastFrame);
        }
        lastFrame = now;
        frames += timing ? 1 : 0;
    });
    QQmlComponent component(view.engine());
    component.setData(spinner, QUrl());
    view.setContent(QUrl(), &component, component.create());
    view.show();
    // A second of frames first, so that the first frames' set-up is not counted as a gap.
    runEvents(1000);

    SqliteCloudDatabase store(folder);
    for (const CloudFieldReadRule& rule : EmbeddedCloudContainer::fieldReadRules()) {
        store.declareFieldReadRule(rule);
    }
    FaultInjectingCloudDatabase counted(store);
    CloudAsyncDatabase database(counted);
    const ProfileStatistics::Inputs inputs{12, {QStringLiteral("vistrel-00001"), QStringLiteral("vistrel-00002")}, 3, 4};

    QList<double> firsts, plains, seconds_, queries, decodes;
    qsizetype entries = 0;
    qsizetype streamBytes = 0;
    qsizetype secondQueries = 0;
    // Only while the page's own work runs: the direct measures below hold this thread on purpose.
    const auto startTiming = [&] {
        timing = true;
        lastFrame = clock.nsecsElapsed();
    };
    const auto stopTiming = [&] {
        runEvents(100);
        timing = false;
    };
    for (int round = 0; round < 5; ++round) {
        StatsPeriodCache cache(Clock::system());
        ProfileStatistics statistics(database, cache);
        QElapsedTimer timer;
        startTiming();
        timer.start();
        const ProfileStatistics::Result first = wait(statistics.calculate(inputs));
        firsts << seconds(timer);
        if (!first.complete) {
            std::fprintf(stderr, "the period could not be read\n");
            return 1;
        }

        counted.clearOperations();
        timer.restart();
        wait(statistics.calculate(inputs));
        seconds_ << seconds(timer);
        stopTiming();
        for (const auto& operation : counted.operations()) {
            secondQueries += operation.name == QLatin1String("query") ? 1 : 0;
        }

        const CloudRecord period = cache.cachedStats()->period;
        const CloudQuery query{PeriodStatsRecord::recordType(), CloudPredicate::alwaysTrue(),
                               {CloudSortDescriptor{QStringLiteral("creationDate"), false}}};
        timer.restart();
        wait(database.query(query, std::nullopt, 1));
        queries << seconds(timer);
        timer.restart();
        entries = PeriodStatsRecord(period).stats().size();
        decodes << seconds(timer);

        const QByteArray bytes = periodBytes(period);
        streamBytes = bytes.size();
        timer.restart();
        const QJsonDocument document = QJsonDocument::fromJson(PeriodStatsRecord::decompress(bytes));
        plains << seconds(timer);
        if (!document.isObject() || document.object().isEmpty()) {
            std::fprintf(stderr, "the newest period holds no statistics\n");
            return 1;
        }
    }
    // The parts of the first, one after the other on this thread: the query alone and the decoding alone.
    std::printf("query=%.6f decode=%.6f entries=%lld bytes=%lld\n", median(queries), median(decodes),
                qlonglong(entries), qlonglong(streamBytes));
    std::printf("first=%.6f plain=%.6f second=%.6f secondQueries=%lld gap=%.1f frames=%d\n", median(firsts), median(plains),
                median(seconds_), qlonglong(secondQueries), double(longestGap) / 1e6, frames);
    return 0;
}

// Fifteen dots around a centre, moved by a 30 Hz timer: what the avatar's timeline does, drawn plainly.
const char* dots = R"(
import QtQuick
Rectangle {
    width: 400; height: 300; color: "white"
    property real t: 0
    Timer { interval: 33; repeat: true; running: true; onTriggered: t += 0.033 }
    Repeater {
        model: 15
        Rectangle {
            required property int index
            readonly property real angle: t * 0.5 + index * 2 * Math.PI / 15
            x: 200 + 60 * Math.cos(angle) - 3; y: 150 + 60 * Math.sin(angle) - 3
            width: 6; height: 6; radius: 3; color: "#66b3ff"
        }
    }
})";

const char* avatar = R"(
import QtQuick
import Vistrel.Views
Rectangle {
    width: 400; height: 300; color: "white"
    TieredAvatarView { anchors.centerIn: parent; tier: 4; size: 80 }
})";

int scene(QGuiApplication& application, const QString& name, double duration, bool minimised)
{
    QQuickView view;
    view.engine()->addImportPath(QStringLiteral("qrc:/qt/qml"));
    QQmlComponent component(view.engine());
    component.setData(name == QLatin1String("avatar") ? avatar : dots, QUrl());
    QObject* root = component.create();
    if (!root) {
        std::fprintf(stderr, "%s\n", qPrintable(component.errorString()));
        return 1;
    }
    view.setContent(QUrl(), &component, root);
    int frames = 0;
    QObject::connect(&view, &QQuickWindow::frameSwapped, &view, [&frames] { ++frames; });
    double startedAt = 0;
    QTimer::singleShot(1000, &view, [&] {
        if (minimised && view.visibility() != QWindow::Minimized) {
            std::fprintf(stderr, "the window did not minimise (visibility %d)\n", int(view.visibility()));
        }
        startedAt = cpuSeconds();
        frames = 0;
        QTimer::singleShot(int(duration * 1000), &view, [&] {
            std::printf("cpu=%.3f frames=%d\n", cpuSeconds() - startedAt, frames);
            std::fflush(stdout);
            QCoreApplication::quit();
        });
    });
    if (minimised) {
        view.showMinimized();
    } else {
        view.show();
    }
    return application.exec();
}

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication application(argc, argv);
    const QStringList arguments = application.arguments();
    const QString mode = arguments.value(1);
    if (mode == QLatin1String("stats") && arguments.size() == 3) {
        return stats(arguments[2]);
    }
    bool ok = false;
    const double duration = arguments.value(2).toDouble(&ok);
    if ((mode == QLatin1String("avatar") || mode == QLatin1String("dots")) && ok && duration > 0) {
        return scene(application, mode, duration, arguments.value(3) == QLatin1String("minimised"));
    }
    std::fputs("usage: profile-bench stats FOLDER | avatar SECONDS [minimised] | dots SECONDS [minimised]\n", stderr);
    return 2;
}
