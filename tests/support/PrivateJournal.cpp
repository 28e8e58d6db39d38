#include "PrivateJournal.h"

#include <QFile>
#include <QFileInfo>
#include <QProcessEnvironment>
#include <cerrno>
#include <cstring>
#include <poll.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

namespace {

const char* const journald = "/lib/systemd/systemd-journald";

QString errnoText(const char* what)
{
    return QStringLiteral("%1: %2").arg(QString::fromLatin1(what),
                                        QString::fromLocal8Bit(std::strerror(errno)));
}

} // namespace

bool PrivateJournal::isRunning()
{
    const int fd = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, socketPath, sizeof(address.sun_path) - 1);
    const bool connected = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0;
    ::close(fd);
    return connected;
}

void PrivateJournal::sync()
{
    QProcess sync;
    sync.start(QStringLiteral("/usr/bin/journalctl"), {QStringLiteral("--sync")});
    sync.waitForFinished(-1);
}

QString PrivateJournal::runWithJournal(const std::function<void()>& body)
{
    if (isRunning()) {
        body();
        return {};
    }
    QString reason;
    std::thread worker([&] {
        PrivateJournal journal;
        reason = journal.start();
        if (reason.isEmpty()) {
            body();
        }
    });
    worker.join();
    return reason;
}

QString PrivateJournal::start()
{
    if (::geteuid() != 0) {
        return QStringLiteral("starting a journal needs root");
    }
    if (!QFileInfo(QString::fromLatin1(journald)).isExecutable()) {
        return QStringLiteral("systemd-journald is not installed");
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
    std::strncpy(address.sun_path, QFile::encodeName(notifyPath).constData(), sizeof(address.sun_path) - 1);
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
            return QStringLiteral("systemd-journald did not report ready");
        }
        char buffer[4096];
        const ssize_t size = ::recv(notify_, buffer, sizeof(buffer), 0);
        if (size > 0 && QByteArray(buffer, size).split('\n').contains("READY=1")) {
            return {};
        }
    }
}

PrivateJournal::~PrivateJournal()
{
    if (process_.state() != QProcess::NotRunning) {
        process_.terminate();
        process_.waitForFinished(-1);
    }
    if (notify_ >= 0) {
        ::close(notify_);
    }
}
