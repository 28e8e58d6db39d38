#include "AuroraMask.h"

#include "FadeGradients.h"
#include "ViewNumbers.h"

#include <QPainter>
#include <QRadialGradient>
#include <algorithm>
#include <cmath>

using ViewNumbers::finiteOrZero;

AuroraMask::AuroraMask(QQuickItem* parent) : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
    connect(this, &AuroraMask::maskChanged, this, [this] { update(); });
}

AuroraMask::Geometry AuroraMask::geometry(const QSizeF& size, qreal leadingInset, qreal stretchWidth,
                                          qreal stretchHeight, qreal verticalOffset, qreal feather)
{
    const qreal inset = finiteOrZero(leadingInset);
    const qreal available = size.width() - inset;
    Geometry result;
    result.centre = QPointF(inset + available * 0.5, (0.5 + finiteOrZero(verticalOffset)) * size.height());
    result.radius = available * finiteOrZero(feather);
    result.horizontalRadius = result.radius * finiteOrZero(stretchWidth);
    result.verticalRadius = result.radius * finiteOrZero(stretchHeight);
    return result;
}

qreal AuroraMask::opacityAt(const QPointF& point, const QSizeF& size, qreal leadingInset, qreal intensity,
                            qreal stretchWidth, qreal stretchHeight, qreal verticalOffset, qreal feather)
{
    const Geometry g = geometry(size, leadingInset, stretchWidth, stretchHeight, verticalOffset, feather);
    if (g.horizontalRadius <= 0 || g.verticalRadius <= 0) {
        return 0;
    }
    const qreal dx = (point.x() - g.centre.x()) / g.horizontalRadius;
    const qreal dy = (point.y() - g.centre.y()) / g.verticalRadius;
    const qreal distance = std::sqrt(dx * dx + dy * dy);
    const QGradientStops stops = FadeGradients::makeFadeGradient(Qt::white, Qt::transparent);
    qreal alpha = 0;
    if (distance <= 0) {
        alpha = stops.first().second.alphaF();
    } else if (distance < stops.last().first) {
        for (qsizetype i = 1; i < stops.size(); ++i) {
            if (distance <= stops[i].first) {
                const qreal f = (distance - stops[i - 1].first) / (stops[i].first - stops[i - 1].first);
                alpha = stops[i - 1].second.alphaF() * (1 - f) + stops[i].second.alphaF() * f;
                break;
            }
        }
    }
    return alpha * ViewNumbers::opacity(intensity);
}

QColor AuroraMask::saturated(const QColor& color, qreal saturation)
{
    const QColor rgb = color.toRgb();
    const qreal s = finiteOrZero(saturation);
    const qreal luma = 0.2126 * rgb.redF() + 0.7152 * rgb.greenF() + 0.0722 * rgb.blueF();
    const auto move = [&](qreal component) { return std::clamp(luma + (component - luma) * s, 0.0, 1.0); };
    return QColor::fromRgbF(float(move(rgb.redF())), float(move(rgb.greenF())), float(move(rgb.blueF())),
                            rgb.alphaF());
}

void AuroraMask::paint(QPainter* painter)
{
    const QSizeF size(width(), height());
    const Geometry g =
        geometry(size, leadingInset_, stretchWidth_, stretchHeight_, verticalOffset_, feather_);
    if (g.radius <= 0) {
        return;
    }
    painter->setOpacity(ViewNumbers::opacity(intensity_));
    painter->translate(g.centre);
    painter->scale(finiteOrZero(stretchWidth_), finiteOrZero(stretchHeight_));
    painter->translate(-g.centre);
    QRadialGradient gradient(g.centre, g.radius);
    const QColor colour = saturated(color_, saturation_);
    QColor clear = colour;
    clear.setAlpha(0);
    gradient.setStops(FadeGradients::makeFadeGradient(colour, clear));
    painter->fillRect(QRectF(0, -10, size.width(), size.height() + 20), gradient);
}
