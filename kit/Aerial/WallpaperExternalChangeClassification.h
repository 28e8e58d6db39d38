#pragma once

#include <QString>

// Why "Index.plist" no longer shows what the aerial manager selected.
class WallpaperExternalChangeClassification {
public:
    enum class Kind { likelySystemRewrite, likelyUserIntent, expectedState };

    static WallpaperExternalChangeClassification likelySystemRewrite(const QString& message)
    {
        return {Kind::likelySystemRewrite, message};
    }
    static WallpaperExternalChangeClassification likelyUserIntent(const QString& message)
    {
        return {Kind::likelyUserIntent, message};
    }
    static WallpaperExternalChangeClassification expectedState() { return {Kind::expectedState, {}}; }

    Kind kind() const { return kind_; }
    QString message() const { return message_; }
    // "likelySystemRewrite(<message>)", "likelyUserIntent(<message>)" or "expectedState".
    QString description() const;

    bool operator==(const WallpaperExternalChangeClassification&) const = default;

private:
    WallpaperExternalChangeClassification(Kind kind, QString message)
        : kind_(kind), message_(std::move(message))
    {
    }

    Kind kind_;
    QString message_;
};
