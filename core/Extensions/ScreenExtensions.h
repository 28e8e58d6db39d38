#pragma once

#include "DisplayGeometry.h"

#include <QList>
#include <QRectF>
#include <QString>
#include <QUuid>
#include <optional>

class QScreen;

// What the system needs to know about displays. Nothing is cached: each call reads the current
// screens. A screen's identity is a name-based UUID of its monitor (EDID manufacturer, model and
// serial) and its output name, so the same monitor on the same connector keeps it across restarts
// and reconnection, and two identical monitors on different connectors differ.
namespace ScreenExtensions {

std::optional<QUuid> screenUuid(const QScreen& screen);
// The identity from its parts; nothing when every part is empty.
std::optional<QUuid> screenUuid(const QString& manufacturer, const QString& model,
                                const QString& serialNumber, const QString& outputName);
// Parses an identity text (canonical hyphenated form, either case); nothing when it is not one.
std::optional<QUuid> uuidFromString(const QString& text);

// The X RandR output of the screen; its position among the screens (from 1) where there is no X server.
quint32 screenNumber(const QScreen& screen);
// The rate of the display's current RandR mode; nothing when the display has no current mode (an
// output without a CRTC, or a CRTC without a mode). Qt's value where there is no RandR output.
std::optional<double> refreshRate(const QScreen& screen);
// A mode's rate from its timing: the pixel clock over the pixels of a frame; 0 when the mode has no
// timing (some panels report none), as the display itself says 0.
double refreshRate(quint32 dotClock, quint32 horizontalTotal, quint32 verticalTotal);
bool isBuiltIn(const QScreen& screen);
// Built-in panels are on eDP, LVDS and DSI connectors.
bool isBuiltInOutput(const QString& outputName);
bool isConnected(const QScreen* screen);
QScreen* connectedOrMain(QScreen* screen);

// The first screen (the one with the menu bar); nothing when there is none.
QScreen* primary();
QScreen* screenWithNumber(quint32 number);

QList<DisplayGeometry> displayGeometries();
std::optional<double> dockHeight();
bool isDockHidden();
bool isMenuBarHidden();
bool hasMenuBar(const QScreen& screen);
QRectF frameWithoutMenuBar(const QScreen& screen);
// Desktops here keep one set of workspaces across all displays.
bool screensHaveSeparateSpaces();

} // namespace ScreenExtensions
