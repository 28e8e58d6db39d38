#include "QuitOnSignals.h"

#include "AppLogger.h"

#include <QCoreApplication>
#include <cerrno>
#include <cstring>
#include <sys/socket.h>
#include <unistd.h>

namespace {

int signalPipe[2] = {-1, -1};

void forwardSignal(int number)
{
    const int saved = errno;
    const unsigned char byte = static_cast<unsigned char>(number);
    [[maybe_unused]] const ssize_t written = write(signalPipe[1], &byte, 1);
    errno = saved;
}

} // namespace

QuitOnSignals::QuitOnSignals(std::initializer_list<int> numbers, QObject* parent) : QObject(parent)
{
    if (signalPipe[0] >= 0 || socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, signalPipe) != 0) {
        AppLogger::warning(QStringLiteral("Signals cannot end this program's loop: %1")
                               .arg(signalPipe[0] >= 0 ? QStringLiteral("another handler holds them")
                                                       : QString::fromLocal8Bit(std::strerror(errno))));
        return;
    }
    notifier_ = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, [this] {
        unsigned char byte = 0;
        while (read(signalPipe[0], &byte, 1) == 1) {
            emit received(byte);
        }
        QCoreApplication::quit();
    });
    struct sigaction action {};
    action.sa_handler = forwardSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int number : numbers) {
        struct sigaction old {};
        if (sigaction(number, &action, &old) == 0) {
            previous_.emplace_back(number, old);
        }
    }
}

QuitOnSignals::~QuitOnSignals()
{
    if (!notifier_) {
        return;
    }
    for (const auto& [number, old] : previous_) {
        sigaction(number, &old, nullptr);
    }
    close(signalPipe[0]);
    close(signalPipe[1]);
    signalPipe[0] = signalPipe[1] = -1;
}
