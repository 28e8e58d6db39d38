#pragma once

#include <QSet>
#include <QString>
#include <QStringList>

class VistrelRecord;

// The user's blocked tags as the catalog pages apply them: a card is hidden when one of its tags or
// keywords, lower-cased, is blocked, so that one setting hides the same cards on every page. Off, or
// with no tag blocked, it hides nothing.
class TagBlocking {
public:
    TagBlocking() = default;
    TagBlocking(bool isEnabled, const QSet<QString>& blockedTags);

    // Something is blocked: the setting is on and names at least one tag.
    bool isActive() const { return !blocked_.isEmpty(); }
    bool allows(const QStringList& tags, const QStringList& keywords) const;
    bool allows(const VistrelRecord& record) const;

private:
    QSet<QString> blocked_;
};
