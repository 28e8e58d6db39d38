#pragma once

#include <QObject>

// An observable description: every change of a field is announced by `changed()`.
class PublishedObject : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

signals:
    void changed();

protected:
    template <typename T> void assign(T& field, const T& value)
    {
        if (!(field == value)) {
            field = value;
            emit changed();
        }
    }
};
