#pragma once

#include <QColor>
#include <QObject>
#include <QtQml/qqmlregistration.h>

// The base colour of the atmospheric backgrounds: 10/10/10 in the dark appearance, 248/247/245 in any
// other, following the appearance as it changes.
class AtmosphereBase : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QColor color READ color NOTIFY colorChanged)

public:
    explicit AtmosphereBase(QObject* parent = nullptr);

    QColor color() const;
    static QColor color(bool darkAqua);

signals:
    void colorChanged();
};
