#pragma once

#include <QList>
#include <QPointF>
#include <QQuickPaintedItem>
#include <QSizeF>
#include <QtQml/qqmlregistration.h>

// One white shape of a decorative pattern, in the canvas's own points (origin top-left, y down).
struct NewDiscoverPatternShape {
    enum Type { Ellipse, Line, Cubic, Quad };
    Type type = Line;
    // Ellipse: top-left and bottom-right of its bounding box; Line: from, to; Cubic: start, first
    // control, second control, end; Quad: start, control, end.
    QList<QPointF> points;
    bool filled = false;
    double opacity = 0;
    double lineWidth = 0;
};

// The procedural line and dot patterns that stand in for a missing picture, drawn in white over a
// card's gradient.
class NewDiscoverPattern : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(Kind kind READ kind WRITE setKind NOTIFY kindChanged)

public:
    enum Kind { SoftOrbits, Rain, Waves, Stars, Field, Neon };
    Q_ENUM(Kind)

    explicit NewDiscoverPattern(QQuickItem* parent = nullptr);

    Kind kind() const { return m_kind; }
    void setKind(Kind kind);

    // The shapes of a pattern on a canvas of that size, lowest first.
    static QList<NewDiscoverPatternShape> shapes(Kind kind, const QSizeF& size);

    void paint(QPainter* painter) override;

signals:
    void kindChanged();

private:
    Kind m_kind = SoftOrbits;
};
