// vistrel-crash-probe [--backend PATH] [--dsn DSN] start | crash segv | crash abort | crash segv-busy
//
// Starts crash reporting as a program does (handing over the reports of earlier runs), then, with
// "crash", dies of the signal named; "segv-busy" faults while another thread allocates.
#include "Diagnostics.h"
#include "SharedSettings.h"

#include <QCoreApplication>
#include <QTextStream>
#include <atomic>
#include <csignal>
#include <cstdlib>
#include <thread>
#include <vector>

namespace {

int usage()
{
    QTextStream(stderr)
        << "usage: vistrel-crash-probe [--backend PATH] [--dsn DSN] start | crash segv|abort|segv-busy\n";
    return 64;
}

// The fault is the point: the undefined-behaviour checks of a sanitizer build must let it reach the
// crash handler under test.
[[noreturn]] __attribute__((no_sanitize("undefined"))) void fault()
{
    volatile int* nowhere = nullptr;
    *nowhere = 1;
    std::abort();
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("vistrel-crash-probe"));
    QStringList arguments = QCoreApplication::arguments().mid(1);
    QString dsn;
    while (arguments.size() >= 2 && arguments.first().startsWith(QStringLiteral("--"))) {
        const QString option = arguments.takeFirst();
        const QString value = arguments.takeFirst();
        if (option == QStringLiteral("--backend")) {
            Diagnostics::setBackendPath(value);
        } else if (option == QStringLiteral("--dsn")) {
            dsn = value;
        } else {
            return usage();
        }
    }
    if (arguments.isEmpty() ||
        (arguments.first() != QStringLiteral("start") && arguments.first() != QStringLiteral("crash"))) {
        return usage();
    }
    Diagnostics::start(dsn, false, SharedSettings::suite());
    Diagnostics::recordBreadcrumb(QStringLiteral("probe started"), QStringLiteral("probe"));
    if (arguments.first() == QStringLiteral("start")) {
        return 0;
    }
    const QString kind = arguments.value(1);
    if (kind == QStringLiteral("segv")) {
        fault();
    }
    if (kind == QStringLiteral("abort")) {
        std::abort();
    }
    if (kind == QStringLiteral("segv-busy")) {
        std::atomic<bool> running{true};
        std::thread allocating([&running] {
            std::vector<std::vector<char>> blocks;
            while (running.load()) {
                blocks.emplace_back(4096 + blocks.size() % 512);
                if (blocks.size() > 256) {
                    blocks.clear();
                }
            }
        });
        std::this_thread::yield();
        fault();
    }
    return usage();
}
