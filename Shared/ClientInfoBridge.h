#pragma once

#include "BundleInfo.h"
#include "PreferenceBridge.h"

// "clientInfo" is stored as the JSON text of the bundle information, keys sorted, missing fields left out.
struct ClientInfoBridge {
    static QVariant serialize(const std::optional<BundleInfo>& info);
    static std::optional<std::optional<BundleInfo>> deserialize(const QVariant& stored,
                                                                QStringList& problems);
};
