#pragma once

#include <QObject>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSizeF>
#include <optional>

// Shows content as a modal sheet (Sheet.qml) in a window's overlay; a sheet is open while it is
// visible.
namespace SheetPresenter {

// The sheet, opening; null when Sheet.qml cannot be made. Its `closed()` is its end, announced through
// SheetNotifications, after which it deletes itself (the content item goes back to no parent first).
QObject* open(QQuickWindow& window, QQmlEngine& engine, QQuickItem& content, const QSizeF& size,
              const std::optional<QString>& title);
void close(QObject& sheet);
// The sheet on the window of `anyItem`, with a title (empty when absent); the content finds the action
// that ends its sheet in `Navigation.dismissAction`. Nothing when `anyItem` is in no window.
QObject* presentSheet(QQuickItem& anyItem, QQuickItem& content, const std::optional<QString>& title,
                      const QSizeF& size);
int openSheetCount(const QQuickWindow& window);

} // namespace SheetPresenter
