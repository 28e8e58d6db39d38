#pragma once

#include "DaemonStatus.h"

#include <QRectF>
#include <QString>

// The texts and colours of the diagnostics view. Colours are the names the view maps to its palette:
// "blue", "green", "orange", "red", "yellow", "gray", "white", "primary" and "secondary".
namespace DebugViewStyle {

QString daemonStatusLabel(DaemonStatus status);
QString daemonStatusColor(DaemonStatus status);
// Exact, case-sensitive match; anything else is "primary".
QString orchestratorStateColor(const QString& state);
// Lower-cased first: playing green, paused orange, stopped red, anything else gray.
QString stateColor(const QString& state);
// Each word starts upper-case and goes on lower-case.
QString capitalized(const QString& text);
// "W×H" and "W×H at (X, Y)", each number truncated toward zero; a value that is not finite or does not
// fit an integer shows as "?".
QString sizeText(const QRectF& frame);
QString frameText(const QRectF& frame);

} // namespace DebugViewStyle
