#pragma once

#include <QColor>
#include <QObject>
#include <QString>
#include <QUuid>
#include <QtQml/qqmlregistration.h>

// One selling point of the product on the intro page: a symbol in a coloured circle beside a title and a
// description. Its id is made once, when it is created, and kept by every copy.
class OnboardingFeature {
    Q_GADGET
    QML_VALUE_TYPE(onboardingFeature)
    Q_PROPERTY(QString id READ idText CONSTANT)
    Q_PROPERTY(QString icon MEMBER icon CONSTANT)
    Q_PROPERTY(QString title MEMBER title CONSTANT)
    Q_PROPERTY(QString description MEMBER description CONSTANT)
    Q_PROPERTY(QColor color MEMBER color CONSTANT)

public:
    OnboardingFeature() = default;
    OnboardingFeature(QString icon, QString title, QString description, QColor color);

    QString idText() const { return id.toString(QUuid::WithoutBraces); }

    QUuid id;
    QString icon;
    QString title;
    QString description;
    QColor color;
};
