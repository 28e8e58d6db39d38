#pragma once

#include "ScreenInfo.h"

#include <QList>
#include <QObject>

// The connected screens, read afresh on every call, and a notice whenever they are added, removed,
// rearranged or resized.
class ScreenProvider : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    // In the system's order.
    virtual QList<ScreenInfo> screens() const = 0;
    // The screen that holds the focus of the desktop, if any.
    virtual std::optional<ScreenInfo> mainScreen() const = 0;

signals:
    void screenParametersChanged();
};
