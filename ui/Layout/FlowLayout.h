#pragma once

#include "ArrangingItem.h"

#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QtQml/qqmlregistration.h>
#include <optional>

// Runs of small items (chips, tags) left to right at their implicit sizes, wrapping before an item that
// would pass the width; each row is aligned as a whole and its items are top-aligned. A width of 0 or less
// leaves the width open: everything goes on one row.
class FlowLayout : public ArrangingItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(double spacing READ spacing WRITE setSpacing NOTIFY spacingChanged)
    Q_PROPERTY(Alignment alignment READ alignment WRITE setAlignment NOTIFY alignmentChanged)

public:
    enum Alignment { Leading, Center, Trailing };
    Q_ENUM(Alignment)

    struct Row {
        QList<int> indices;
        double height = 0;
        double width = 0;
        bool operator==(const Row&) const = default;
    };

    explicit FlowLayout(QQuickItem* parent = nullptr);

    double spacing() const { return spacing_; }
    void setSpacing(double spacing);
    Alignment alignment() const { return alignment_; }
    void setAlignment(Alignment alignment);

    // The one line-breaking rule; no width means an unbounded row.
    static QList<Row> computeRows(const QList<QSizeF>& sizes, std::optional<double> maxWidth, double spacing);
    // The reported height: rows plus the gaps between them.
    static double rowsHeight(const QList<Row>& rows, double spacing);
    // Top-left corners, one per size, of the items placed in `bounds`.
    static QList<QPointF> place(const QList<QSizeF>& sizes, const QRectF& bounds,
                                std::optional<double> maxWidth, double spacing, Alignment alignment);

signals:
    void spacingChanged();
    void alignmentChanged();

protected:
    void arrange(const QList<QQuickItem*>& children) override;

private:
    double spacing_ = 8;
    Alignment alignment_ = Leading;
};
