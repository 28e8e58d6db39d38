#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <optional>

// Decides which refused connections are logged: at most one line per executable per interval. The
// first refusal is logged at once; later ones are counted and reported when the interval has passed.
class IpcRefusalLog {
public:
    struct Summary {
        QString executable;
        int refusals = 0;
    };

    explicit IpcRefusalLog(qint64 intervalMilliseconds = 60 * 1000) : interval_(intervalMilliseconds) {}

    // The number of earlier refusals to mention when this one is to be logged now; nothing when it is
    // only counted.
    std::optional<int> admit(const QString& executable, qint64 nowMilliseconds);
    // The counted refusals of every executable whose interval has passed; each counts as its line.
    QList<Summary> takeDue(qint64 nowMilliseconds);
    // Whether any executable is remembered (takeDue forgets those quiet for a whole interval).
    bool isEmpty() const { return entries_.isEmpty(); }

private:
    struct Entry {
        qint64 loggedAt = 0;
        int counted = 0;
    };

    qint64 interval_;
    QHash<QString, Entry> entries_;
};
