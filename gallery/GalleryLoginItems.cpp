#include "GalleryLoginItems.h"

#include "GalleryEventLog.h"

QCoro::Task<> GalleryLoginItems::openSystemSettingsLoginItems()
{
    eventLog_.report(QStringLiteral("openSystemSettingsLoginItems"));
    co_return;
}
