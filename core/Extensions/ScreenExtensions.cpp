#include "ScreenExtensions.h"

#include <QGuiApplication>
#include <QRegularExpression>
#include <QScreen>
#include <QtGui/qguiapplication_platform.h>
#include <xcb/randr.h>
#include <xcb/xcb.h>

namespace {

// Namespace of the name-based screen identities; fixed forever, as stored queues are keyed by them.
const QUuid& screenNamespace()
{
    static const QUuid ns(QStringLiteral("6f1e3d52-9b7a-4c1e-8d2f-3a5b7c9e1f04"));
    return ns;
}

xcb_connection_t* xcbConnection()
{
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

// The RandR output whose name is `name`, or 0.
quint32 randrOutput(const QString& name)
{
    xcb_connection_t* connection = xcbConnection();
    if (!connection) {
        return 0;
    }
    const xcb_setup_t* setup = xcb_get_setup(connection);
    const xcb_screen_t* root = xcb_setup_roots_iterator(setup).data;
    if (!root) {
        return 0;
    }
    auto* resources = xcb_randr_get_screen_resources_current_reply(
        connection, xcb_randr_get_screen_resources_current(connection, root->root), nullptr);
    if (!resources) {
        return 0;
    }
    quint32 found = 0;
    const xcb_randr_output_t* outputs = xcb_randr_get_screen_resources_current_outputs(resources);
    const int count = xcb_randr_get_screen_resources_current_outputs_length(resources);
    for (int i = 0; i < count && !found; ++i) {
        auto* info = xcb_randr_get_output_info_reply(
            connection, xcb_randr_get_output_info(connection, outputs[i], resources->config_timestamp),
            nullptr);
        if (!info) {
            continue;
        }
        const QString outputName =
            QString::fromUtf8(reinterpret_cast<const char*>(xcb_randr_get_output_info_name(info)),
                              xcb_randr_get_output_info_name_length(info));
        if (outputName == name) {
            found = outputs[i];
        }
        free(info);
    }
    free(resources);
    return found;
}

} // namespace

std::optional<QUuid> ScreenExtensions::screenUuid(const QString& manufacturer, const QString& model,
                                                  const QString& serialNumber, const QString& outputName)
{
    if (manufacturer.isEmpty() && model.isEmpty() && serialNumber.isEmpty() && outputName.isEmpty()) {
        return std::nullopt;
    }
    const QByteArray key =
        QStringList{manufacturer, model, serialNumber, outputName}.join(QChar(0x1f)).toUtf8();
    return QUuid::createUuidV5(screenNamespace(), key);
}

std::optional<QUuid> ScreenExtensions::screenUuid(const QScreen& screen)
{
    return screenUuid(screen.manufacturer(), screen.model(), screen.serialNumber(), screen.name());
}

std::optional<QUuid> ScreenExtensions::uuidFromString(const QString& text)
{
    static const QRegularExpression canonical(
        QStringLiteral("^[0-9A-Fa-f]{8}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{12}$"));
    if (!canonical.match(text).hasMatch()) {
        return std::nullopt;
    }
    return QUuid::fromString(text);
}

quint32 ScreenExtensions::screenNumber(const QScreen& screen)
{
    if (const quint32 output = randrOutput(screen.name())) {
        return output;
    }
    return quint32(QGuiApplication::screens().indexOf(&screen) + 1);
}

double ScreenExtensions::refreshRate(quint32 dotClock, quint32 horizontalTotal, quint32 verticalTotal)
{
    const double pixels = double(horizontalTotal) * double(verticalTotal);
    return pixels > 0 ? double(dotClock) / pixels : 0.0;
}

std::optional<double> ScreenExtensions::refreshRate(const QScreen& screen)
{
    const quint32 output = randrOutput(screen.name());
    xcb_connection_t* connection = xcbConnection();
    if (!output || !connection) {
        return screen.refreshRate();
    }
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    auto* resources = xcb_randr_get_screen_resources_current_reply(
        connection, xcb_randr_get_screen_resources_current(connection, root), nullptr);
    if (!resources) {
        return std::nullopt;
    }
    std::optional<double> rate;
    auto* outputInfo = xcb_randr_get_output_info_reply(
        connection, xcb_randr_get_output_info(connection, output, resources->config_timestamp), nullptr);
    xcb_randr_get_crtc_info_reply_t* crtc = nullptr;
    if (outputInfo && outputInfo->crtc) {
        crtc = xcb_randr_get_crtc_info_reply(
            connection, xcb_randr_get_crtc_info(connection, outputInfo->crtc, resources->config_timestamp),
            nullptr);
    }
    if (crtc && crtc->mode) {
        const xcb_randr_mode_info_t* modes = xcb_randr_get_screen_resources_current_modes(resources);
        const int count = xcb_randr_get_screen_resources_current_modes_length(resources);
        for (int i = 0; i < count && !rate; ++i) {
            if (modes[i].id == crtc->mode) {
                rate = refreshRate(modes[i].dot_clock, modes[i].htotal, modes[i].vtotal);
            }
        }
    }
    free(crtc);
    free(outputInfo);
    free(resources);
    return rate;
}

bool ScreenExtensions::isBuiltInOutput(const QString& outputName)
{
    for (const char* prefix : {"eDP", "LVDS", "DSI"}) {
        if (outputName.startsWith(QLatin1String(prefix), Qt::CaseInsensitive)) {
            return true;
        }
    }
    return false;
}

bool ScreenExtensions::isBuiltIn(const QScreen& screen)
{
    return isBuiltInOutput(screen.name());
}

bool ScreenExtensions::isConnected(const QScreen* screen)
{
    return screen && QGuiApplication::screens().contains(const_cast<QScreen*>(screen));
}

QScreen* ScreenExtensions::connectedOrMain(QScreen* screen)
{
    return isConnected(screen) ? screen : QGuiApplication::primaryScreen();
}

QScreen* ScreenExtensions::primary()
{
    const QList<QScreen*> screens = QGuiApplication::screens();
    return screens.isEmpty() ? nullptr : screens.first();
}

QScreen* ScreenExtensions::screenWithNumber(quint32 number)
{
    for (QScreen* screen : QGuiApplication::screens()) {
        if (screenNumber(*screen) == number) {
            return screen;
        }
    }
    return nullptr;
}

QList<DisplayGeometry> ScreenExtensions::displayGeometries()
{
    QList<DisplayGeometry> geometries;
    for (const QScreen* screen : QGuiApplication::screens()) {
        geometries.append(DisplayGeometry{screen->geometry(), screen->availableGeometry()});
    }
    return geometries;
}

std::optional<double> ScreenExtensions::dockHeight()
{
    return DisplayGeometry::dockHeight(displayGeometries());
}

bool ScreenExtensions::isDockHidden()
{
    return DisplayGeometry::isDockHidden(displayGeometries());
}

bool ScreenExtensions::isMenuBarHidden()
{
    return DisplayGeometry::isMenuBarHidden(displayGeometries());
}

bool ScreenExtensions::screensHaveSeparateSpaces()
{
    return false;
}

bool ScreenExtensions::hasMenuBar(const QScreen& screen)
{
    return DisplayGeometry::hasMenuBar(displayGeometries(),
                                       QGuiApplication::screens().indexOf(const_cast<QScreen*>(&screen)),
                                       screensHaveSeparateSpaces());
}

QRectF ScreenExtensions::frameWithoutMenuBar(const QScreen& screen)
{
    return DisplayGeometry::frameWithoutMenuBar(
        displayGeometries(), QGuiApplication::screens().indexOf(const_cast<QScreen*>(&screen)),
        screensHaveSeparateSpaces());
}
