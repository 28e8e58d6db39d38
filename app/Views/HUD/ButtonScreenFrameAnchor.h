#pragma once

#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

// A marker placed behind a button, filling it, through which the button's rectangle on the screen is
// found; the zero rectangle while it is in no window.
class ButtonScreenFrameAnchor : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT

public:
    explicit ButtonScreenFrameAnchor(QQuickItem* parent = nullptr) : QQuickItem(parent) {}

    Q_INVOKABLE QRectF screenFrame() const;
};
