#include "InterpolatedGradientView.h"

#include <QLinearGradient>
#include <QPainter>

InterpolatedGradientView::InterpolatedGradientView(QQuickItem* parent) : QQuickPaintedItem(parent)
{
    connect(this, &InterpolatedGradientView::gradientChanged, this, [this] { update(); });
}

std::shared_ptr<const Curve> InterpolatedGradientView::curveFor(Easing easing)
{
    switch (easing) {
    case Linear:
        return std::make_shared<UnitCurve>(QEasingCurve::Linear);
    case EaseIn:
        return CubicBezierCurve::easeIn();
    case EaseOut:
        return CubicBezierCurve::easeOut();
    case EaseInOut:
        return CubicBezierCurve::easeInOut();
    }
    return CubicBezierCurve::easeInOut();
}

QGradientStops InterpolatedGradientView::stops() const
{
    return makeInterpolatedGradient({fromLocation_, fromColor_}, {toLocation_, toColor_}, curveFor(curve_),
                                    steps_);
}

void InterpolatedGradientView::paint(QPainter* painter)
{
    QLinearGradient gradient(QPointF(0, 0), vertical_ ? QPointF(0, height()) : QPointF(width(), 0));
    gradient.setStops(stops());
    painter->fillRect(QRectF(QPointF(0, 0), size()), gradient);
}
