#pragma once

#include "Cancellable.h"
#include "ScreenProvider.h"

// The screens of the running QGuiApplication; their changes come from the toolkit's system publisher.
class GuiScreenProvider : public ScreenProvider {
    Q_OBJECT

public:
    explicit GuiScreenProvider(QObject* parent = nullptr);

    QList<ScreenInfo> screens() const override;
    std::optional<ScreenInfo> mainScreen() const override;

private:
    Cancellable screenChanges_;
};
