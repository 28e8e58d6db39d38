#pragma once

#include <QImage>
#include <QString>

// The values of one profile edit, written together in one save.
struct ProfileEdits {
    enum class Avatar { keep, remove, replace };

    QString displayName; // stored as given, the empty text too
    QString bio;
    QString website; // empty, or an http or https address
    Avatar avatar = Avatar::keep;
    QImage avatarImage; // the new picture when `avatar` is replace
    bool isPublic = true;
};
