#pragma once

#include <QCursor>
#include <QString>
#include <optional>

// The window-resize cursors, by the names the platform gives them.
namespace CursorExtensions {

// The cursor of that name; nothing for a name the platform does not know.
std::optional<QCursor> privateCursor(const QString& name);
// The four resize cursors, each the closed hand when the platform has none of that name.
QCursor resizeNorthSouth();
QCursor resizeEastWest();
QCursor resizeNorthEastSouthWest();
QCursor resizeNorthWestSouthEast();

} // namespace CursorExtensions
