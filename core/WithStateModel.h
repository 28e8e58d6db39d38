#pragma once

#include "Clock.h"
#include "Publisher.h"

#include <QObject>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

// The state behind WithState: a local, editable copy of an incoming value. Incoming values refresh the
// copy (the first at once, later ones at most every 100 ms, the latest) without reporting an edit;
// edits change the copy at once and are reported through `edited`.
class WithStateModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QVariant source READ source WRITE setSource NOTIFY sourceChanged)
    Q_PROPERTY(QVariant initialValue READ initialValue WRITE setInitialValue NOTIFY initialValueChanged)
    Q_PROPERTY(QVariant value READ value NOTIFY valueChanged)

public:
    static constexpr qint64 throttleMilliseconds = 100;

    explicit WithStateModel(QObject* parent = nullptr);
    explicit WithStateModel(Clock& clock, QObject* parent = nullptr);

    QVariant source() const { return source_; }
    void setSource(const QVariant& source);
    QVariant initialValue() const { return initialValue_; }
    // Taken only while nothing has arrived or been edited.
    void setInitialValue(const QVariant& value);
    QVariant value() const { return value_; }

    Q_INVOKABLE void edit(const QVariant& value);

signals:
    void sourceChanged();
    void initialValueChanged();
    void valueChanged();
    void edited(const QVariant& value);

private:
    void receive(const QVariant& value);

    QVariant source_;
    QVariant initialValue_;
    QVariant value_;
    bool written_ = false;
    Cancellable incoming_;
};
