#include "DisplayOrdering.h"

#include <algorithm>
#include <vector>

QList<PlayerItem> inDisplayOrder(QList<PlayerItem> items)
{
    if (items.size() < 2) {
        return items;
    }
    // UTF-16 order would put U+10000 and above before U+E000..U+FFFF: compare whole code points.
    std::vector<std::pair<QList<uint>, qsizetype>> keys;
    keys.reserve(items.size());
    for (qsizetype i = 0; i < items.size(); ++i) {
        keys.emplace_back(items[i].screen.localizedName.normalized(QString::NormalizationForm_C).toUcs4(), i);
    }
    std::stable_sort(keys.begin(), keys.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    QList<PlayerItem> sorted;
    sorted.reserve(items.size());
    for (const auto& key : keys) {
        sorted << std::move(items[key.second]);
    }
    return sorted;
}
