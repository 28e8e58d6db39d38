#pragma once

#include "InteractionViewDelegate.h"

#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

// The delegate of InteractiveView: hover, press and tap. Every release ends the press; only a release
// inside the view taps.
class InteractiveViewDelegate : public InteractionViewDelegate {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QQuickItem* view READ view WRITE setView NOTIFY viewChanged)

public:
    explicit InteractiveViewDelegate(QObject* parent = nullptr) : InteractionViewDelegate(parent) {}

    QQuickItem* view() const { return view_; }
    void setView(QQuickItem* view);

    Options options() const override { return hover | mouseDown | mouseUp; }
    void hoverChanged(bool hovered) override { emit isHovered(hovered); }
    void mouseDownAt(QPointF) override { emit isPressed(true); }
    void mouseUpAt(QPointF location) override;

signals:
    void viewChanged();
    void isHovered(bool hovered);
    void isPressed(bool pressed);
    void onTap();

private:
    QPointer<QQuickItem> view_;
};
