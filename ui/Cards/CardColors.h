#pragma once

#include <QColor>
#include <QObject>
#include <QtQml/qqmlregistration.h>

// The card views' own colours, following the appearance: the placeholder surface (the second of the
// alternating content background colours) and the hover title's light text.
class CardColors : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QColor placeholder READ placeholder NOTIFY changed)
    Q_PROPERTY(QColor titleText READ titleText CONSTANT)
    Q_PROPERTY(QColor separator READ separator NOTIFY changed)

public:
    explicit CardColors(QObject* parent = nullptr);

    QColor placeholder() const { return placeholder(isDark()); }
    static QColor placeholder(bool dark);
    QColor titleText() const { return QColor(255, 255, 255, 217); }
    QColor separator() const;

signals:
    void changed();

private:
    static bool isDark();
};
