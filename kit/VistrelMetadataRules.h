#pragma once

#include "VistrelCategory.h"

#include <QString>
#include <QStringList>
#include <optional>

// The rules for the text a user gives a vistrel before it is published: the title, tags, the credit link, and
// the length limits of the description and the link title. Lengths are counted in characters as the user sees
// them (grapheme clusters).
class VistrelMetadataRules {
public:
    VistrelMetadataRules() = delete;

    static constexpr int maximumTagsInputLength = 100;
    static constexpr int minimumTagLength = 2;
    static constexpr int maximumTagLength = 20;
    static constexpr int minimumTagCount = 2;
    static constexpr int maximumTagCount = 5;
    static constexpr int maximumDetailsLength = 100;
    static constexpr int maximumLinkTitleLength = 20;

    // The stored title: the text without the spaces and line breaks around it; empty means none.
    static QString storedTitle(const QString& text);
    // The stored tags text: the first 100 characters, spaces read as commas, pieces of 2 to 20 letters
    // only, each once (case-sensitive), at most five, joined by "," without spaces.
    static QString sanitizedTags(const QString& text);
    // The stored link: empty, or a valid http(s) link with "https://" where the scheme was missing or
    // was "http://".
    static QString normalizedLinkURL(const QString& text);
    // An http or https URL (any case) with a host.
    static bool isValidLinkURL(const QString& text);
    // The tags of a stored tags text: split at ",", trimmed of spaces and tabs, empty pieces dropped.
    static QStringList tags(const QString& tagsCSV);
    // Whether a title, category, tags text and link may be published.
    static bool canPublish(const QString& title, std::optional<VistrelCategory> category,
                           const QString& tagsCSV, const QString& linkURL);

    // The first `count` characters of the text.
    static QString leadingCharacters(const QString& text, int count);
    static int characterCount(const QString& text);

    // The text stored as a vistrel's category identifier, and the name shown for it.
    static QString categoryIdentifier(VistrelCategory category);
    static QString displayName(VistrelCategory category);
    // The first category whose identifier equals the text exactly.
    static std::optional<VistrelCategory> categoryForIdentifier(const std::optional<QString>& identifier);
};
