#pragma once

#include <QtGlobal>
#include <optional>

// Where an arrow key moves the Library's inspected item in a grid of `count` items in `columns`
// columns: one step left or right, or one row up or down (the step's two extreme values). Nothing when
// the move would leave the grid, which then sounds the alert.
namespace LibraryNavigation {

std::optional<qsizetype> target(qsizetype current, qint64 step, qsizetype count, int columns);

} // namespace LibraryNavigation
