#pragma once

#include <QFuture>
#include <QFutureWatcher>
#include <QObject>

#include <utility>

// Calls `done` with the future's result on `context`'s thread once `future` has finished; never
// if `context` is destroyed first, nor for a future cancelled or ended by an exception. A watcher is used rather than `QFuture::then(context, ...)`,
// whose continuation Qt 6.4 can drop when the future finishes while it is being attached.
template <typename T, typename Done>
void whenFinished(QFuture<T> future, QObject* context, Done done)
{
    auto* watcher = new QFutureWatcher<T>(context);
    QObject::connect(watcher, &QFutureWatcherBase::finished, context,
                     [watcher, done = std::move(done)]() mutable {
                         watcher->deleteLater();
                         if (!watcher->isCanceled()) {
                             done(watcher->result());
                         }
                     });
    watcher->setFuture(std::move(future));
}
