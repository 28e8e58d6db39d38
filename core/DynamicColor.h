#pragma once

#include "Appearance.h"
#include "SystemColors.h"

#include <QColor>
#include <QObject>

// A colour for views: a fixed one, or one of the desktop's named colours taken from the table of the
// appearance. Made dynamic, a named colour is looked up again whenever the appearance changes (scheme,
// contrast or accent); otherwise it keeps the value of the appearance it was made in.
class DynamicColor : public QObject {
    Q_OBJECT
    Q_PROPERTY(QColor color READ color NOTIFY colorChanged)

public:
    using SystemColor = QColor SystemColors::*;

    // A fixed colour: the same in every appearance, dynamic or not.
    DynamicColor(const QColor& color, bool dynamic, Appearance& appearance, QObject* parent = nullptr);
    // A named colour of the appearance's table.
    DynamicColor(SystemColor color, bool dynamic, Appearance& appearance, QObject* parent = nullptr);

    QColor color() const { return color_; }
    bool isDynamic() const { return dynamic_; }

signals:
    void colorChanged();

private:
    void resolve();

    Appearance& appearance_;
    SystemColor named_ = nullptr;
    bool dynamic_ = false;
    QColor color_;
};
