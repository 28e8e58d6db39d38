#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

// The identifier sent for a user whose id comes from the host: the hex HMAC-SHA256 of that id under a
// secret of this user's, so that an id others can see (a public record's creator) never speaks for
// them on the backend.
class FeedbackIdentity {
public:
    FeedbackIdentity() = delete;

    static constexpr qsizetype secretSize = 32;

    // $XDG_DATA_HOME/Vistrel/feedback-identity.key
    static QString secretPath();
    // The secret, made on first use (mode 0600, never through a link); none when it cannot be made or
    // the file there is not a regular file of 32 bytes.
    static std::optional<QByteArray> secret(const QString& path = secretPath());
    static QString derivedId(const QString& hostId, const QByteArray& secret);
};
