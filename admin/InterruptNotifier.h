#pragma once

#include <QObject>
#include <QSocketNotifier>
#include <csignal>
#include <memory>
#include <utility>
#include <vector>

// Turns the first SIGINT, SIGTERM or SIGHUP into a signal on the main thread, through a self-pipe, so
// that the job stops as a cancel would; a second one ends the process at once with status 130. The
// signals' former handlers come back when it goes.
class InterruptNotifier : public QObject {
    Q_OBJECT

public:
    explicit InterruptNotifier(QObject* parent = nullptr);
    ~InterruptNotifier() override;

signals:
    void interrupted();

private:
    static void handle(int signal);

    std::unique_ptr<QSocketNotifier> notifier_;
    std::vector<std::pair<int, struct sigaction>> previous_;
};
