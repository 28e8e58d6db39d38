#pragma once

#include "GradientInterpolation.h"

#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

// A gradient of `steps` stops whose colours follow an easing curve from one colour to another; the stops
// are made again whenever a colour or setting changes, so colours bound to the palette follow the
// appearance.
class InterpolatedGradientView : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QColor fromColor MEMBER fromColor_ NOTIFY gradientChanged)
    Q_PROPERTY(QColor toColor MEMBER toColor_ NOTIFY gradientChanged)
    Q_PROPERTY(qreal fromLocation MEMBER fromLocation_ NOTIFY gradientChanged)
    Q_PROPERTY(qreal toLocation MEMBER toLocation_ NOTIFY gradientChanged)
    Q_PROPERTY(int steps MEMBER steps_ NOTIFY gradientChanged)
    Q_PROPERTY(Easing curve MEMBER curve_ NOTIFY gradientChanged)
    Q_PROPERTY(bool vertical MEMBER vertical_ NOTIFY gradientChanged)

public:
    enum Easing { Linear, EaseIn, EaseOut, EaseInOut };
    Q_ENUM(Easing)

    explicit InterpolatedGradientView(QQuickItem* parent = nullptr);

    QGradientStops stops() const;
    static std::shared_ptr<const Curve> curveFor(Easing easing);

    void paint(QPainter* painter) override;

signals:
    void gradientChanged();

private:
    QColor fromColor_;
    QColor toColor_;
    qreal fromLocation_ = 0;
    qreal toLocation_ = 1;
    int steps_ = 16;
    Easing curve_ = EaseInOut;
    bool vertical_ = false;
};
