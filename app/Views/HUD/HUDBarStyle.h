#pragma once

#include <QColor>
#include <QObject>
#include <QtQml/qqmlregistration.h>

class QJSEngine;
class QQmlEngine;

// The look of a HUD control by its state and the appearance: the opacity of its grey background, the
// grey and how it blends (added in the dark appearance, s + d - 1 in the light one), the foreground and
// the corner radius of each look.
class HUDBarStyle : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    enum class Blend { plusLighter, plusDarker };

    explicit HUDBarStyle(QObject* parent = nullptr) : QObject(parent) {}

    // From the first state that holds: pressed, selected, hovered, none.
    Q_INVOKABLE static double backgroundOpacity(bool dark, bool hovered, bool pressed, bool selected);
    Q_INVOKABLE static double backgroundWhite(bool dark) { return dark ? 0.45 : 0.88; }
    static Blend blend(bool dark) { return dark ? Blend::plusLighter : Blend::plusDarker; }
    // 0 adds the grey, 1 darkens by it; the item background's shader reads this.
    Q_INVOKABLE static int blendMode(bool dark) { return int(blend(dark)); }
    // The header text colour while pressed, else the label colour at 90 %.
    Q_INVOKABLE static QColor foreground(bool dark, bool pressed);
    Q_INVOKABLE static double cornerRadius(bool glass) { return glass ? 6 : 5; }
    // One channel of the background drawn over `backdrop` (0 to 1), as the blend gives it, with the grey
    // lying on `under`: the backdrop itself, or the material over it.
    static double composite(double backdrop, double under, bool dark, double opacity);
};
