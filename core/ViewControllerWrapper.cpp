#include "ViewControllerWrapper.h"

#include <QQmlContext>
#include <QQmlProperty>

ViewControllerWrapper::ViewControllerWrapper(QQuickItem* parent) : QQuickItem(parent) {}

QSizeF ViewControllerWrapper::sizeThatFits(const QSizeF& preferred, bool fill,
                                           std::optional<double> proposedWidth,
                                           std::optional<double> proposedHeight)
{
    if (!fill) {
        return preferred;
    }
    return QSizeF(proposedWidth.value_or(preferred.width()), proposedHeight.value_or(preferred.height()));
}

void ViewControllerWrapper::setViewController(ViewController* controller)
{
    if (controller_ || !controller) {
        return;
    }
    controller_ = controller;
    connect(controller, &ViewController::preferredContentSizeChanged, this,
            &ViewControllerWrapper::updateImplicitSize);
    controller->item()->setParentItem(this);
    placeItem();
    updateImplicitSize();
    emit viewControllerChanged();
}

void ViewControllerWrapper::setFill(bool fill)
{
    if (fill_ != fill) {
        fill_ = fill;
        placeItem();
        updateImplicitSize();
        updateLayoutFill();
        emit fillChanged();
    }
}

void ViewControllerWrapper::componentComplete()
{
    QQuickItem::componentComplete();
    updateLayoutFill();
}

void ViewControllerWrapper::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry)
{
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    placeItem();
}

void ViewControllerWrapper::placeItem()
{
    if (!controller_) {
        return;
    }
    QQuickItem* content = controller_->item();
    if (fill_) {
        content->setPosition(QPointF(0, 0));
        content->setSize(size());
    }
}

void ViewControllerWrapper::updateImplicitSize()
{
    const QSizeF preferred = controller_ ? controller_->preferredContentSize() : QSizeF();
    const QSizeF implicit = sizeThatFits(preferred, fill_, std::nullopt, std::nullopt);
    setImplicitSize(implicit.width(), implicit.height());
}

void ViewControllerWrapper::updateLayoutFill()
{
    // Only where the wrapper's file imports the layouts is there a layout to ask.
    QQmlContext* context = qmlContext(this);
    for (const char* name : {"Layout.fillWidth", "Layout.fillHeight"}) {
        QQmlProperty property(this, QString::fromLatin1(name), context);
        if (property.isValid()) {
            property.write(fill_);
        }
    }
}
