#include "LibraryNavigation.h"

#include "LibraryQuickLookState.h"

#include <algorithm>

std::optional<qsizetype> LibraryNavigation::target(qsizetype current, qint64 step, qsizetype count, int columns)
{
    if (count <= 0) {
        return std::nullopt;
    }
    const qint64 cols = std::max(columns, 1);
    const qint64 last = count - 1;
    qint64 candidate = 0;
    if (step == LibraryQuickLookState::rowDown) {
        if (current / cols == last / cols) {
            return std::nullopt;
        }
        candidate = current + cols;
    } else if (step == LibraryQuickLookState::rowUp) {
        if (current / cols == 0) {
            return std::nullopt;
        }
        candidate = current - cols;
    } else {
        candidate = current + step;
    }
    if (candidate < 0) {
        return current == 0 ? std::nullopt : std::optional<qsizetype>(0);
    }
    const qint64 target = std::min(candidate, last);
    return target == current ? std::nullopt : std::optional<qsizetype>(target);
}
