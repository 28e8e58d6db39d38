#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <functional>

// One entry of a card's context menu: its title and what choosing it does.
class VistrelPromotionMenuAction : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by VistrelPromotionCard.makeContextMenu")
    Q_PROPERTY(QString title READ title CONSTANT)

public:
    VistrelPromotionMenuAction(QString title, std::function<void()> action, QObject* parent = nullptr);

    QString title() const { return title_; }
    Q_INVOKABLE void runMenuAction();

private:
    QString title_;
    std::function<void()> action_;
};
