#include "AppLogger.h"
#include "LogExport.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QUuid>
#include <cerrno>
#include <cstring>
#include <gtest/gtest.h>
#include <poll.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

namespace {

const char* const journalSocket = "/run/systemd/journal/socket";
const char* const journald = "/lib/systemd/systemd-journald";

QString text(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

bool connects(const char* path)
{
    const int fd = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path, sizeof(address.sun_path) - 1);
    const bool connected = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0;
    ::close(fd);
    return connected;
}

QString errnoText(const char* what)
{
    return QStringLiteral("%1: %2").arg(QString::fromLatin1(what),
                                        QString::fromLocal8Bit(std::strerror(errno)));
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

void syncJournal()
{
    QProcess sync;
    sync.start(LogExport::journalctlPath, {QStringLiteral("--sync")});
    sync.waitForFinished(-1);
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
    syncJournal();
    for (const QString& predicate : predicates) {
        trip.exports << LogExport::exportLogs(predicate, 1, 1000, false);
    }
}

// A journald of our own, in a private mount namespace of the calling thread so that nothing else on the
// machine sees it: /run (and /var/log/journal) are fresh tmpfs mounts that vanish with the namespace.
class PrivateJournal {
public:
    QString start()
    {
        if (::geteuid() != 0) {
            return text("starting a journal needs root");
        }
        if (!QFileInfo(QString::fromLatin1(journald)).isExecutable()) {
            return text("systemd-journald is not installed");
        }
        if (::unshare(CLONE_NEWNS) != 0) {
            return errnoText("unshare");
        }
        if (::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            ::mount("tmpfs", "/run", "tmpfs", MS_NOSUID | MS_NODEV, "mode=0755") != 0) {
            return errnoText("mount");
        }
        if (QFileInfo(QStringLiteral("/var/log/journal")).isDir() &&
            ::mount("tmpfs", "/var/log/journal", "tmpfs", MS_NOSUID | MS_NODEV, "mode=0755") != 0) {
            return errnoText("mount");
        }
        // journald says READY=1 on the notification socket once it takes entries.
        const QString notifyPath = folder_.filePath(QStringLiteral("notify"));
        notify_ = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, QFile::encodeName(notifyPath).constData(),
                     sizeof(address.sun_path) - 1);
        if (::bind(notify_, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0) {
            return errnoText("bind");
        }
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("NOTIFY_SOCKET"), notifyPath);
        process_.setProcessEnvironment(environment);
        process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process_.start(QString::fromLatin1(journald), {});
        if (!process_.waitForStarted(-1)) {
            return process_.errorString();
        }
        for (;;) {
            pollfd poller{notify_, POLLIN, 0};
            if (::poll(&poller, 1, 20000) != 1) {
                return text("systemd-journald did not report ready");
            }
            char buffer[4096];
            const ssize_t size = ::recv(notify_, buffer, sizeof(buffer), 0);
            if (size > 0 && QByteArray(buffer, size).split('\n').contains("READY=1")) {
                return {};
            }
        }
    }

    ~PrivateJournal()
    {
        if (process_.state() != QProcess::NotRunning) {
            process_.terminate();
            process_.waitForFinished(-1);
        }
        if (notify_ >= 0) {
            ::close(notify_);
        }
    }

private:
    QTemporaryDir folder_;
    QProcess process_;
    int notify_ = -1;
};

} // namespace

TEST(Journal, ALineLoggedByAProgramComesBackThroughTheExport)
{
    const QString message =
        QStringLiteral("probe %1").arg(QUuid::createUuid().toString(QUuid::WithoutBraces));
    RoundTrip trip;
    if (connects(journalSocket)) {
        writeAndReadBack(message, trip);
    } else {
        // No journal runs here: start one that only this test sees, on a thread of its own so the private
        // mounts stay there.
        std::thread worker([&] {
            PrivateJournal journal;
            trip.skipReason = journal.start();
            if (trip.skipReason.isEmpty()) {
                writeAndReadBack(message, trip);
            }
        });
        worker.join();
    }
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
    if (connects(journalSocket)) {
        GTEST_SKIP() << "a journal runs here, so the line goes there";
    }
    const ProbeRun run = runProbe(text("probe without a journal ⚠️"));
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.standardError, QStringLiteral("[main] probe without a journal ⚠️\n").toUtf8());
}
