#include "VistrelEvent.h"

#include "Analytics.h"

namespace {

constexpr const char* eventNames[] = {"searched",        "vistrel_viewed",    "vistrel_downloaded",
                                      "vistrel_applied", "vistrel_favorited", "vistrel_unfavorited",
                                      "vistrel_created", "vistrel_published", "onboarding_completed",
                                      "profile_edited",  "playlist_created",  "playlist_vistrel_added"};
static_assert(std::size(eventNames) == size_t(VistrelEvent::playlistVistrelAdded) + 1);

constexpr const char* propertyKeys[] = {"vistrel_id", "category", "content_type", "search_term",
                                        "published",  "trigger",  "field"};
static_assert(std::size(propertyKeys) == size_t(VistrelEventProperty::field) + 1);

template <typename Key> QVariantMap withRawKeys(const std::map<Key, QVariant>& properties)
{
    QVariantMap raw;
    for (const auto& [key, value] : properties) {
        raw.insert(analyticsName(key), value);
    }
    return raw;
}

} // namespace

QString name(VistrelEvent event)
{
    return QString::fromLatin1(eventNames[size_t(event)]);
}

QString analyticsName(VistrelEventProperty property)
{
    return QString::fromLatin1(propertyKeys[size_t(property)]);
}

QString analyticsName(VistrelUserProperty)
{
    return QStringLiteral("vistrel_count");
}

void trackEvent(VistrelEvent event, const std::optional<std::map<VistrelEventProperty, QVariant>>& properties)
{
    Analytics::track(name(event), properties ? std::optional(withRawKeys(*properties)) : std::nullopt);
}

void setUserProperties(const std::map<VistrelUserProperty, QVariant>& properties)
{
    Analytics::applyUserProperties(withRawKeys(properties));
}
