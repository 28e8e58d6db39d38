#pragma once

#include "FeedbackUploadAttachment.h"

#include <QString>
#include <QStringList>

// Takes who the user is out of automatic attachments before they leave the machine: the home folder
// (as given and resolved) becomes "~", the login name (whole words) "<user>", the host name "<host>".
// A zip archive is unpacked, its text members scrubbed (binary property lists as XML), every other
// member left out and named in "scrubbed.txt", and packed again.
class FeedbackScrubber {
public:
    struct Identity {
        QString home;
        QString canonicalHome;
        QString login;
        QString host;
    };

    static inline const QString unzipPath = QStringLiteral("/usr/bin/unzip");
    static inline const QString zipPath = QStringLiteral("/usr/bin/zip");
    static inline const QString leftOutListName = QStringLiteral("scrubbed.txt");

    static Identity currentUser();

    explicit FeedbackScrubber(Identity identity = currentUser());

    // In markup the placeholders are written as character references, so XML stays well formed.
    QString scrubText(const QString& text, bool markup = false) const;
    // Blocking (runs the zip tools): call it off the main thread. Throws FeedbackScrubError when the
    // attachment cannot be scrubbed; it must then be left out.
    FeedbackUploadAttachment scrub(const FeedbackUploadAttachment& attachment) const;

private:
    // The member's bytes scrubbed, or none for a member that is not text.
    std::optional<QByteArray> scrubbedMember(const QByteArray& bytes) const;
    QByteArray scrubbedArchive(const QByteArray& archive) const;

    Identity identity_;
};
