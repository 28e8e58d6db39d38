#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <optional>

// Decides which of a run of like lines are logged (refused connections by executable, requests by
// route): at most `burst` lines per key per interval. The first ones are logged at once; later ones
// are counted and reported when the interval has passed.
class IpcRefusalLog {
public:
    struct Summary {
        QString key;
        int count = 0;
    };

    explicit IpcRefusalLog(qint64 intervalMilliseconds = 60 * 1000, int burst = 1)
        : interval_(intervalMilliseconds), burst_(burst)
    {
    }

    // The number of counted lines to mention when this one is to be logged now; nothing when it is
    // only counted.
    std::optional<int> admit(const QString& key, qint64 nowMilliseconds);
    // The counted lines of every key whose interval has passed; each summary counts as its line.
    QList<Summary> takeDue(qint64 nowMilliseconds);
    // Whether any key is remembered (takeDue forgets those quiet for a whole interval).
    bool isEmpty() const { return entries_.isEmpty(); }

private:
    struct Entry {
        // The start of the interval and the lines logged in it.
        qint64 loggedAt = 0;
        int logged = 1;
        int counted = 0;
    };

    qint64 interval_;
    int burst_;
    QHash<QString, Entry> entries_;
};
