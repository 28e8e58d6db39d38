#include "GuiScreenProvider.h"

#include "ScreenExtensions.h"
#include "SystemPublisher.h"

#include <QGuiApplication>
#include <QScreen>

ScreenInfo GuiScreenProvider::describe(const QScreen& screen)
{
    const QString model = screen.model().trimmed();
    return {screen.name(), screen.geometry(), ScreenExtensions::screenUuid(screen),
            model.isEmpty() ? screen.name() : model};
}

GuiScreenProvider::GuiScreenProvider(QObject* parent)
    : ScreenProvider(parent),
      screenChanges_(SystemPublisher::screenParametersChanged().forwardChanges(
          static_cast<ScreenProvider*>(this), &ScreenProvider::screenParametersChanged))
{
}

QList<ScreenInfo> GuiScreenProvider::screens() const
{
    QList<ScreenInfo> result;
    for (const QScreen* screen : QGuiApplication::screens()) {
        result << describe(*screen);
    }
    return result;
}

std::optional<ScreenInfo> GuiScreenProvider::mainScreen() const
{
    const QScreen* primary = QGuiApplication::primaryScreen();
    if (!primary) {
        return std::nullopt;
    }
    return describe(*primary);
}
