#pragma once

#include <QUuid>
#include <optional>

class QScreen;

// A screen's persistent UUID: a name-based (v5) UUID of its manufacturer, model, serial number and
// output name, stable across restarts. None for a screen without a name.
std::optional<QUuid> screenUuid(const QScreen& screen);
