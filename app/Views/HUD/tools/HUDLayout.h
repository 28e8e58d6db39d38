#pragma once

#include <QJsonObject>
#include <QQuickItem>

// The screen rectangles of the HUD's key items, by object name, as {"x", "y", "width", "height"}; the
// display-mode panel's frame too while it shows.
namespace HUDLayout {

QJsonObject rectangles(QQuickItem& root);
// Writes them to `file` through a temporary name; false when that fails.
bool write(QQuickItem& root, const QString& file);

} // namespace HUDLayout
