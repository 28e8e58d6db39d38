/*
 * Converts statuses to and from their names by position: names must list the enumerators in
 * declaration order, since toRaw() indexes it and the reverse lookup casts the index back.
 */
#include "DaemonStatus.h"

#include <array>

namespace {

constexpr std::array<const char*, 6> names{"loading",          "notRegistered", "insecure",
                                           "requiresApproval", "notFound",      "connected"};

} // namespace

QString toRaw(DaemonStatus status)
{
    return QString::fromLatin1(names[size_t(status)]);
}

std::optional<DaemonStatus> daemonStatusFromRaw(const QString& raw)
{
    for (size_t i = 0; i < names.size(); ++i) {
        if (raw == QLatin1String(names[i])) {
            return DaemonStatus(i);
        }
    }
    return std::nullopt;
}
