#pragma once

#include <QObject>
#include <QPointer>
#include <functional>

// What presented content calls to close itself: it refers to its presentation weakly, so calling it
// after the presentation has ended does nothing.
class DismissAction : public QObject {
    Q_OBJECT
public:
    DismissAction(QObject& presentation, std::function<void(QObject&)> dismiss, QObject* parent = nullptr);

    Q_INVOKABLE void dismiss();

private:
    QPointer<QObject> presentation_;
    std::function<void(QObject&)> dismiss_;
};
