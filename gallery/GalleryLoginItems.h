#pragma once

#include "LoginItemsSettings.h"

class GalleryEventLog;

// The background items' approval as the gallery offers it: a request is reported, never asked for.
class GalleryLoginItems : public LoginItemsSettings {
public:
    explicit GalleryLoginItems(const GalleryEventLog& eventLog) : eventLog_(eventLog) {}

    QCoro::Task<> openSystemSettingsLoginItems() override;

private:
    const GalleryEventLog& eventLog_;
};
