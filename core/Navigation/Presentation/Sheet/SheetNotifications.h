#pragma once

#include <QObject>
#include <QQuickWindow>

// Where the end of every sheet is announced, whoever opened it, with the window it was on.
class SheetNotifications : public QObject {
    Q_OBJECT
public:
    static SheetNotifications& shared();

signals:
    // `window` is null when the sheet was on none.
    void didEndSheet(QQuickWindow* window, QObject* sheet);

private slots:
    // Connected to the `closed()` of every sheet.
    void sheetClosed();
};
