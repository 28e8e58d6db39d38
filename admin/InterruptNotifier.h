#pragma once

#include <QObject>
#include <QSocketNotifier>
#include <memory>

// Turns the first SIGINT into a signal on the main thread, through a self-pipe; a second SIGINT ends the
// process at once with status 130.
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
};
