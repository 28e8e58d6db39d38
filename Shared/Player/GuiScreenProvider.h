#pragma once

#include "Cancellable.h"
#include "ScreenProvider.h"

class QScreen;

// The screens of the running QGuiApplication; their changes come from the toolkit's system publisher.
class GuiScreenProvider : public ScreenProvider {
    Q_OBJECT

public:
    explicit GuiScreenProvider(QObject* parent = nullptr);

    // One screen as it is now, its monitor's product name as the name shown to the user.
    static ScreenInfo describe(const QScreen& screen);

    QList<ScreenInfo> screens() const override;
    std::optional<ScreenInfo> mainScreen() const override;

private:
    Cancellable screenChanges_;
};
