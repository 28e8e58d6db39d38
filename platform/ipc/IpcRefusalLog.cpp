#include "IpcRefusalLog.h"

std::optional<int> IpcRefusalLog::admit(const QString& key, qint64 nowMilliseconds)
{
    const auto found = entries_.find(key);
    if (found != entries_.end() && nowMilliseconds - found->loggedAt < interval_) {
        if (found->logged < burst_) {
            ++found->logged;
            return 0;
        }
        ++found->counted;
        return std::nullopt;
    }
    const int earlier = found != entries_.end() ? found->counted : 0;
    entries_.insert(key, Entry{nowMilliseconds, 1, 0});
    return earlier;
}

QList<IpcRefusalLog::Summary> IpcRefusalLog::takeDue(qint64 nowMilliseconds)
{
    QList<Summary> due;
    for (auto it = entries_.begin(); it != entries_.end();) {
        if (nowMilliseconds - it->loggedAt < interval_) {
            ++it;
        } else if (it->counted > 0) {
            due.append({it.key(), it->counted});
            *it = Entry{nowMilliseconds, 1, 0};
            ++it;
        } else {
            it = entries_.erase(it); // quiet for a whole interval: forget it
        }
    }
    return due;
}
