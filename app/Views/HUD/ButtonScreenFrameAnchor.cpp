#include "ButtonScreenFrameAnchor.h"

#include <QQuickWindow>

QRectF ButtonScreenFrameAnchor::screenFrame() const
{
    if (!window()) {
        return {};
    }
    const QPointF topLeft = mapToGlobal(QPointF(0, 0));
    return QRectF(topLeft, size());
}
