#pragma once

#include <QObject>
#include <QSocketNotifier>
#include <csignal>
#include <initializer_list>
#include <vector>

// Ends the application's event loop, as a quit from within would, when the process gets one of the
// given signals (a session's logout sends SIGTERM): the work tied to quitting runs instead of the
// process dying where it stands. The handler only writes a byte; the loop does the rest. One at a time
// per process; the signals' former handlers come back when it goes.
class QuitOnSignals : public QObject {
    Q_OBJECT
public:
    explicit QuitOnSignals(std::initializer_list<int> numbers = {SIGINT, SIGTERM, SIGHUP},
                           QObject* parent = nullptr);
    ~QuitOnSignals() override;

    QuitOnSignals(const QuitOnSignals&) = delete;
    QuitOnSignals& operator=(const QuitOnSignals&) = delete;

signals:
    void received(int number);

private:
    std::vector<std::pair<int, struct sigaction>> previous_;
    QSocketNotifier* notifier_ = nullptr;
};
