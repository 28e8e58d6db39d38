#pragma once

#include <QCoroTask>
#include <QObject>
#include <exception>

// The handle of one running reinstall, shared by every caller that joined it.
class DaemonInstallTask : public QObject {
    Q_OBJECT

public:
    bool isFinished() const { return finished_; }
    // Waits for the end; rethrows the DaemonInstallError the reinstall ended with.
    QCoro::Task<> result();

    void finish(std::exception_ptr error);

signals:
    void finished();

private:
    bool finished_ = false;
    std::exception_ptr error_;
};
