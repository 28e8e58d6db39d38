#pragma once

#include "ViewController.h"

#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>
#include <optional>

// Shows one controller's item in a QML tree. With `fill` its item fills the wrapper and the wrapper
// asks a layout for all the room (Layout.fillWidth and fillHeight); its implicit size follows the
// controller's preferred size. The first controller given stays.
class ViewControllerWrapper : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(ViewController* viewController READ viewController WRITE setViewController NOTIFY
                   viewControllerChanged)
    Q_PROPERTY(bool fill READ fill WRITE setFill NOTIFY fillChanged)
public:
    explicit ViewControllerWrapper(QQuickItem* parent = nullptr);

    ViewController* viewController() const { return controller_.data(); }
    void setViewController(ViewController* controller);
    bool fill() const { return fill_; }
    void setFill(bool fill);

    // The size to report for a proposal: the preferred size without fill; with fill, each proposed
    // dimension, the preferred one where the proposal leaves it open.
    static QSizeF sizeThatFits(const QSizeF& preferred, bool fill, std::optional<double> proposedWidth,
                               std::optional<double> proposedHeight);

signals:
    void viewControllerChanged();
    void fillChanged();

protected:
    void componentComplete() override;
    void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;

private:
    void updateImplicitSize();
    void updateLayoutFill();
    void placeItem();

    QPointer<ViewController> controller_;
    bool fill_ = false;
};
