#include "NewDiscoverPattern.h"

#include <QPainter>
#include <QPainterPath>

namespace {

NewDiscoverPatternShape stroke(NewDiscoverPatternShape::Type type, QList<QPointF> points, double opacity,
                               double lineWidth)
{
    return {type, std::move(points), false, opacity, lineWidth};
}

} // namespace

NewDiscoverPattern::NewDiscoverPattern(QQuickItem* parent) : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
    connect(this, &QQuickItem::widthChanged, this, [this] { update(); });
    connect(this, &QQuickItem::heightChanged, this, [this] { update(); });
}

void NewDiscoverPattern::setKind(Kind kind)
{
    if (m_kind == kind) {
        return;
    }
    m_kind = kind;
    emit kindChanged();
    update();
}

QList<NewDiscoverPatternShape> NewDiscoverPattern::shapes(Kind kind, const QSizeF& size)
{
    const double w = size.width();
    const double h = size.height();
    QList<NewDiscoverPatternShape> shapes;
    using Shape = NewDiscoverPatternShape;
    switch (kind) {
    case SoftOrbits:
        for (int i = 0; i < 8; ++i) {
            const QPointF topLeft((0.1225 + 0.0425 * i) * w, (0.085 + 0.025 * i) * h);
            const QSizeF extent((0.6575 - 0.0225 * i) * w, (0.825 - 0.015 * i) * h);
            shapes.append(stroke(Shape::Ellipse,
                                 {topLeft, topLeft + QPointF(extent.width(), extent.height())}, 0.12, 1.2));
        }
        break;
    case Rain:
        for (int i = 0; i < 38; ++i) {
            const QPointF from(8.0 * (i % 3) + (i % 19) * w / 18, 13.0 * (i % 5) + (i / 19) * h * 0.5);
            shapes.append(stroke(Shape::Line, {from, from + QPointF(-14, 46)}, 0.16, 1.4));
        }
        break;
    case Waves:
        for (int i = 0; i < 7; ++i) {
            const double y = (0.28 + 0.09 * i) * h;
            const double drift = i % 2 == 0 ? 24 : -18;
            shapes.append(stroke(Shape::Cubic,
                                 {{-20, y}, {0.25 * w, y - 46}, {0.68 * w, y + 58}, {w + 20, y + drift}},
                                 0.12, 2));
        }
        break;
    case Stars:
        for (int i = 0; i < 52; ++i) {
            const QPointF corner((37 * i) % 100 * w / 100, (61 * i) % 100 * h / 100);
            const double side = 1 + i % 3;
            shapes.append(
                {Shape::Ellipse, {corner, corner + QPointF(side, side)}, true, i % 5 == 0 ? 0.55 : 0.22, 0});
        }
        break;
    case Field:
        for (int i = 0; i < 16; ++i) {
            const double x = i * w / 15;
            shapes.append(stroke(
                Shape::Quad, {{x, h}, {x + 28.0 * (i % 3 - 1), 0.72 * h}, {x + 18.0 * (i % 5 - 2), 0.42 * h}},
                0.13, 1.5));
        }
        break;
    case Neon:
        for (int i = 0; i < 8; ++i) {
            const double x = i * w / 7;
            const bool even = i % 2 == 0;
            shapes.append(stroke(Shape::Line, {{x, 0}, {w - 0.45 * x, h}}, even ? 0.18 : 0.08, even ? 2 : 1));
        }
        break;
    }
    return shapes;
}

void NewDiscoverPattern::paint(QPainter* painter)
{
    painter->setRenderHint(QPainter::Antialiasing);
    for (const NewDiscoverPatternShape& shape : shapes(m_kind, size())) {
        QPainterPath path;
        const QList<QPointF>& p = shape.points;
        switch (shape.type) {
        case NewDiscoverPatternShape::Ellipse:
            path.addEllipse(QRectF(p[0], p[1]));
            break;
        case NewDiscoverPatternShape::Line:
            path.moveTo(p[0]);
            path.lineTo(p[1]);
            break;
        case NewDiscoverPatternShape::Cubic:
            path.moveTo(p[0]);
            path.cubicTo(p[1], p[2], p[3]);
            break;
        case NewDiscoverPatternShape::Quad:
            path.moveTo(p[0]);
            path.quadTo(p[1], p[2]);
            break;
        }
        const QColor white(255, 255, 255, qRound(255 * shape.opacity));
        if (shape.filled) {
            painter->fillPath(path, white);
        } else {
            QPen pen(white, shape.lineWidth, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
            pen.setMiterLimit(10);
            painter->strokePath(path, pen);
        }
    }
}
