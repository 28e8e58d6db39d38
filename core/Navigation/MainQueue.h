#pragma once

#include <QObject>
#include <functional>

// Runs `action` on a later turn of the main event loop, unless `context` is gone by then: how the
// presenters take in what navigators publish.
inline void deliverLater(QObject& context, std::function<void()> action)
{
    QMetaObject::invokeMethod(&context, std::move(action), Qt::QueuedConnection);
}
