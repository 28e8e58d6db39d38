#pragma once

#include <QObject>
#include <QQmlProperty>

// Counts the changes of the properties it watches.
class GalleryChangeCounter : public QObject {
    Q_OBJECT

public:
    void watch(const QQmlProperty& property)
    {
        if (property.isValid() && property.hasNotifySignal()) {
            property.connectNotifySignal(this, SLOT(changed()));
        }
    }
    int count() const { return count_; }
    void reset() { count_ = 0; }

private slots:
    void changed() { ++count_; }

private:
    int count_ = 0;
};
