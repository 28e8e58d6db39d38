#pragma once

#include "ScrollEvent.h"

#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

// Takes every scroll over its area, in every phase and with momentum, and hands it on as it came; the
// scroll goes no further, so an enclosing Flickable or list never moves.
class ScrollGestureView : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
public:
    explicit ScrollGestureView(QQuickItem* parent = nullptr);

    static ScrollEvent scrollEvent(const QWheelEvent& event);

signals:
    void scrolled(const ScrollEvent& event);

protected:
    void wheelEvent(QWheelEvent* event) override;
};
