#include "ShapePaths.h"

QString ShapePaths::roundedRect(qreal x, qreal y, qreal width, qreal height, qreal radius)
{
    const qreal r = std::max(0.0, std::min({radius, width / 2, height / 2}));
    const auto n = [](qreal value) { return QString::number(value, 'f', 3); };
    const QString arc = QStringLiteral(" A %1 %1 0 0 1 ").arg(n(r));
    return QStringLiteral("M %1 %2 H %3").arg(n(x + r), n(y), n(x + width - r)) + arc +
           QStringLiteral("%1 %2 V %3").arg(n(x + width), n(y + r), n(y + height - r)) + arc +
           QStringLiteral("%1 %2 H %3").arg(n(x + width - r), n(y + height), n(x + r)) + arc +
           QStringLiteral("%1 %2 V %3").arg(n(x), n(y + height - r), n(y + r)) + arc +
           QStringLiteral("%1 %2 Z").arg(n(x + r), n(y));
}

QRectF ShapePaths::strokeRect(qreal width, qreal height, qreal lineWidth, bool inside)
{
    const qreal inset = inside ? lineWidth / 2 : 0;
    return QRectF(inset, inset, width - 2 * inset, height - 2 * inset);
}
