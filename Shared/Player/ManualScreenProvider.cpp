#include "ManualScreenProvider.h"

ManualScreenProvider::ManualScreenProvider(QList<ScreenInfo> screens, QObject* parent)
    : ScreenProvider(parent), screens_(std::move(screens))
{
}

std::optional<ScreenInfo> ManualScreenProvider::mainScreen() const
{
    for (const ScreenInfo& screen : screens_) {
        if (mainScreen_ && screen.name == *mainScreen_) {
            return screen;
        }
    }
    return std::nullopt;
}

void ManualScreenProvider::setScreens(QList<ScreenInfo> screens)
{
    screens_ = std::move(screens);
    emit screenParametersChanged();
}

void ManualScreenProvider::setMainScreen(std::optional<QString> name)
{
    mainScreen_ = std::move(name);
    emit screenParametersChanged();
}
