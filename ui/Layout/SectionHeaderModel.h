#pragma once

#include <QObject>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

// The equality and hash of a section header's model, null or { title, action: null or { id, title,
// symbol, onPress } }: the title and the action's identity only, so an action whose text, symbol or
// handler differs still makes an equal model.
class SectionHeaderModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    explicit SectionHeaderModel(QObject* parent = nullptr) : QObject(parent) {}

    Q_INVOKABLE static bool equal(const QVariant& model, const QVariant& other);
    Q_INVOKABLE static size_t hash(const QVariant& model, size_t seed = 0);
};
