#include "AppLogger.h"
#include "LogExport.h"
#include "PrivateJournal.h"

#include <QProcess>
#include <QUuid>
#include <gtest/gtest.h>

namespace {

QString text(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

struct ProbeRun {
    QByteArray standardError;
    int exitCode = -1;
};

ProbeRun runProbe(const QString& message)
{
    QProcess probe;
    probe.start(QStringLiteral(LOG_PROBE_PATH), {message});
    probe.waitForFinished(-1);
    return {probe.readAllStandardError(), probe.exitCode()};
}

struct RoundTrip {
    QString skipReason;
    ProbeRun probe;
    QList<QStringList> exports;
};

const QStringList predicates{
    AppLogger::predicate({{text("com.norvane.LogProbe"), std::nullopt}}),
    AppLogger::predicate({{std::nullopt, text("LogProbe")}}),
    text("subsystem BEGINSWITH \"com.norvane.LogPro\""),
};

void writeAndReadBack(const QString& message, RoundTrip& trip)
{
    trip.probe = runProbe(message);
    PrivateJournal::sync();
    for (const QString& predicate : predicates) {
        trip.exports << LogExport::exportLogs(predicate, 1, 1000, false);
    }
}

} // namespace

TEST(Journal, ALineLoggedByAProgramComesBackThroughTheExport)
{
    const QString message =
        QStringLiteral("probe %1").arg(QUuid::createUuid().toString(QUuid::WithoutBraces));
    RoundTrip trip;
    trip.skipReason = PrivateJournal::runWithJournal([&] { writeAndReadBack(message, trip); });
    if (!trip.skipReason.isEmpty()) {
        GTEST_SKIP() << "no journal socket and no private journal: " << trip.skipReason.toStdString();
    }
    EXPECT_EQ(trip.probe.exitCode, 0);
    EXPECT_EQ(trip.probe.standardError, QByteArray())
        << "the line went to the journal, not to standard error";
    ASSERT_EQ(trip.exports.size(), predicates.size());
    for (qsizetype i = 0; i < predicates.size(); ++i) {
        const QStringList& lines = trip.exports[i];
        const auto found = std::find_if(lines.begin(), lines.end(), [&](const QString& line) {
            return line.endsWith(QStringLiteral(": [main] ") + message);
        });
        EXPECT_NE(found, lines.end()) << predicates[i].toStdString() << " gave:\n"
                                      << lines.join(QLatin1Char('\n')).toStdString();
        if (found != lines.end()) {
            // short-iso: time, host, the subsystem as identifier with the process id, then the line.
            EXPECT_TRUE(found->contains(QStringLiteral(" com.norvane.LogProbe["))) << found->toStdString();
        }
    }
}

TEST(Journal, WithoutAJournalTheLineGoesToStandardError)
{
    if (PrivateJournal::isRunning()) {
        GTEST_SKIP() << "a journal runs here, so the line goes there";
    }
    const ProbeRun run = runProbe(text("probe without a journal ⚠️"));
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.standardError, QStringLiteral("[main] probe without a journal ⚠️\n").toUtf8());
}
