#pragma once

#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <functional>

// A journald of our own, in a private mount namespace of the calling thread so that nothing else on the
// machine sees it: /run (and /var/log/journal) are fresh tmpfs mounts that vanish with the namespace.
class PrivateJournal {
public:
    static constexpr const char* socketPath = "/run/systemd/journal/socket";

    // Whether a journal takes entries here.
    static bool isRunning();
    // Asks the journal to write out what it holds, so an export sees it.
    static void sync();
    // Runs `body` where a journal takes entries: the running one, or else a private one on a thread of
    // its own (the body runs there). Gives why neither could be had; empty when the body ran.
    static QString runWithJournal(const std::function<void()>& body);

    PrivateJournal() = default;
    PrivateJournal(const PrivateJournal&) = delete;
    PrivateJournal& operator=(const PrivateJournal&) = delete;
    ~PrivateJournal();

    // Empty once the journal is ready, else why it cannot start (not root, not installed, ...).
    QString start();

private:
    QTemporaryDir folder_;
    QProcess process_;
    int notify_ = -1;
};
