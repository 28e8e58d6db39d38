#pragma once

#include "IpcRefusalLog.h"

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <functional>

// Holds back a run of like lines as IpcRefusalLog decides, on a clock of its own: a line admitted is
// logged at once with the number held back before it; the number held back under a key that has gone
// quiet is handed to `summarize` once its interval has passed.
class IpcLineThrottle : public QObject {
public:
    using Summary = IpcRefusalLog::Summary;
    using Summarize = std::function<void(const Summary& summary)>;

    IpcLineThrottle(qint64 intervalMilliseconds, int burst, Summarize summarize, QObject* parent = nullptr);

    // Starts again with another interval and burst, forgetting what was held back.
    void reset(qint64 intervalMilliseconds, int burst);
    // The number of lines held back to mention when this one is logged now; nothing when it is held
    // back too.
    std::optional<int> admit(const QString& key);

private:
    void summarizeDue();

    IpcRefusalLog log_;
    QElapsedTimer clock_;
    QTimer summaries_;
    Summarize summarize_;
};
