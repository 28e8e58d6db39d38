#pragma once

#include <QString>
#include <QStringList>
#include <optional>

// The administrator's submission queue: listing, approving, taking back, rejecting and deleting
// submissions, and the tags and search keywords a published vistrel gets from them.
class ModerationService {
public:
    // Lower-cased, single-blank tags without empty or repeated ones; "anime" and "girl" become one
    // "anime girl" where the vistrel is anime and shows a girl.
    static QStringList normalizeTags(const QStringList& tags,
                                     const std::optional<QString>& categoryIdentifier);
    // The search keywords of a title, its tags and category, each once, in first-seen order.
    static QStringList extractKeywords(const QString& title, const QStringList& tags,
                                       const std::optional<QString>& categoryIdentifier);
};
