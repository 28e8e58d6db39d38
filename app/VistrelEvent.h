#pragma once

#include <QString>
#include <QVariant>
#include <map>
#include <optional>

// The main application's product events, the keys of their properties and of its user property.
enum class VistrelEvent {
    searched,
    vistrelViewed,
    vistrelDownloaded,
    vistrelApplied,
    vistrelFavorited,
    vistrelUnfavorited,
    vistrelCreated,
    vistrelPublished,
    onboardingCompleted,
    profileEdited,
    playlistCreated,
    playlistVistrelAdded
};

enum class VistrelEventProperty { vistrelId, category, contentType, searchTerm, published, trigger, field };

enum class VistrelUserProperty { vistrelCount };

// "searched", "vistrel_viewed", ...: the name the analytics library receives.
QString name(VistrelEvent event);
// "vistrel_id", "category", "content_type", ...: the key the analytics library receives.
QString analyticsName(VistrelEventProperty property);
// "vistrel_count".
QString analyticsName(VistrelUserProperty property);

// Sends the event by name with each property under its raw key, values unchanged.
void trackEvent(VistrelEvent event,
                const std::optional<std::map<VistrelEventProperty, QVariant>>& properties = std::nullopt);
void setUserProperties(const std::map<VistrelUserProperty, QVariant>& properties);
