#include "GuiScreenProvider.h"

#include "ScreenExtensions.h"

#include <QGuiApplication>
#include <QScreen>

namespace {

ScreenInfo info(const QScreen& screen)
{
    return {screen.name(), screen.geometry(), ScreenExtensions::screenUuid(screen)};
}

} // namespace

GuiScreenProvider::GuiScreenProvider(QObject* parent) : ScreenProvider(parent)
{
    for (QScreen* screen : QGuiApplication::screens()) {
        follow(screen);
    }
    connect(qGuiApp, &QGuiApplication::screenAdded, this, [this](QScreen* screen) {
        follow(screen);
        emit screenParametersChanged();
    });
    connect(qGuiApp, &QGuiApplication::screenRemoved, this, &ScreenProvider::screenParametersChanged);
    connect(qGuiApp, &QGuiApplication::primaryScreenChanged, this, &ScreenProvider::screenParametersChanged);
}

void GuiScreenProvider::follow(QScreen* screen)
{
    connect(screen, &QScreen::geometryChanged, this, &ScreenProvider::screenParametersChanged);
}

QList<ScreenInfo> GuiScreenProvider::screens() const
{
    QList<ScreenInfo> result;
    for (const QScreen* screen : QGuiApplication::screens()) {
        result << info(*screen);
    }
    return result;
}

std::optional<ScreenInfo> GuiScreenProvider::mainScreen() const
{
    const QScreen* primary = QGuiApplication::primaryScreen();
    if (!primary) {
        return std::nullopt;
    }
    return info(*primary);
}
