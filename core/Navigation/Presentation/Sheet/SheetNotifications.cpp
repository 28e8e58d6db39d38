#include "SheetNotifications.h"

SheetNotifications& SheetNotifications::shared()
{
    static SheetNotifications notifications;
    return notifications;
}

void SheetNotifications::sheetClosed()
{
    QObject* sheet = sender();
    emit didEndSheet(sheet ? qobject_cast<QQuickWindow*>(sheet->parent()) : nullptr, sheet);
}
