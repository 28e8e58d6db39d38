#pragma once

#include "ScreenProvider.h"

// Screens a test sets; each change sends the screen notice, as a real change of screens would.
class ManualScreenProvider : public ScreenProvider {
    Q_OBJECT

public:
    explicit ManualScreenProvider(QList<ScreenInfo> screens = {}, QObject* parent = nullptr);

    QList<ScreenInfo> screens() const override { return screens_; }
    std::optional<ScreenInfo> mainScreen() const override;

    void setScreens(QList<ScreenInfo> screens);
    // The main screen by name; none when no screen has it.
    void setMainScreen(std::optional<QString> name);

private:
    QList<ScreenInfo> screens_;
    std::optional<QString> mainScreen_;
};
