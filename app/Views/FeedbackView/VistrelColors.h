#pragma once

#include <QColor>
#include <QList>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

class QJSEngine;
class QQmlEngine;

// The application's named colours ("Vistrel Blue", "Vistrel Pink", "Vistrel Salmon", "Vistrel Teal",
// "Vistrel Yellow"), read once from the application's resources.
class VistrelColors : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    static VistrelColors* create(QQmlEngine*, QJSEngine*);

    // The colour of that name; an invalid colour for a name the resources lack.
    static QColor named(const QString& name);
    // The feedback board's accents: four for the dark scheme, two otherwise.
    static QList<QColor> feedbackColors(bool dark);
    Q_INVOKABLE QVariantList feedbackAccents(bool dark) const;

private:
    explicit VistrelColors(QObject* parent = nullptr) : QObject(parent) {}
};
