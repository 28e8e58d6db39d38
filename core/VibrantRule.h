#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

// The Vibrant rule for QML: 0 plain, 1 lighten, 2 darken.
class VibrantRule : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;
    Q_INVOKABLE static int blendMode(bool reduceTransparency, bool increasedContrast, bool dark);
};
