#pragma once

#include "ScreenProvider.h"

class QScreen;

// The screens of the running QGuiApplication.
class GuiScreenProvider : public ScreenProvider {
    Q_OBJECT

public:
    explicit GuiScreenProvider(QObject* parent = nullptr);

    QList<ScreenInfo> screens() const override;
    std::optional<ScreenInfo> mainScreen() const override;

private:
    void follow(QScreen* screen);
};
