#pragma once

#include "PlayerItem.h"

#include <QList>

// The one order of every per-display menu: ascending by the screens' user-visible names, compared by code
// point after NFC normalisation (case-sensitive, not locale-aware); equal names keep the given order.
QList<PlayerItem> inDisplayOrder(QList<PlayerItem> items);
