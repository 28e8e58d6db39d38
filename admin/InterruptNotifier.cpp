#include "InterruptNotifier.h"

#include <atomic>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace {

int pipeEnds[2] = {-1, -1};
std::atomic<int> interrupts{0};

} // namespace

InterruptNotifier::InterruptNotifier(QObject* parent) : QObject(parent)
{
    if (::pipe2(pipeEnds, O_CLOEXEC | O_NONBLOCK) != 0) {
        return;
    }
    notifier_ = std::make_unique<QSocketNotifier>(pipeEnds[0], QSocketNotifier::Read);
    connect(notifier_.get(), &QSocketNotifier::activated, this, [this] {
        char byte = 0;
        while (::read(pipeEnds[0], &byte, 1) > 0) {
        }
        emit interrupted();
    });
    struct sigaction action = {};
    action.sa_handler = &InterruptNotifier::handle;
    sigemptyset(&action.sa_mask);
    // A service manager's stop and a closed terminal ask the job to stop as the keyboard does.
    for (const int number : {SIGINT, SIGTERM, SIGHUP}) {
        struct sigaction old = {};
        if (::sigaction(number, &action, &old) == 0) {
            previous_.emplace_back(number, old);
        }
    }
}

InterruptNotifier::~InterruptNotifier()
{
    for (const auto& [number, old] : previous_) {
        ::sigaction(number, &old, nullptr);
    }
    notifier_.reset();
    ::close(pipeEnds[0]);
    ::close(pipeEnds[1]);
}

void InterruptNotifier::handle(int)
{
    if (interrupts.fetch_add(1) > 0) {
        ::_exit(130);
    }
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(pipeEnds[1], &byte, 1);
}
