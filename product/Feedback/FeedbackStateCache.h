#pragma once

#include "FeedbackState.h"

#include <QByteArray>
#include <QString>
#include <optional>

// The feedback board's cache on disk: one JSON file under the cache folder (0700, the file 0600),
// replaced atomically and never larger than maximumSize. It is a cache, not a setting: losing it costs
// one fetch.
class FeedbackStateCache {
public:
    static constexpr qint64 maximumSize = 16 * 1024 * 1024;
    // Topics whose items are kept; the board's first ones.
    static constexpr int maximumItemLists = 32;

    // $XDG_CACHE_HOME/<bundle name>/<owner>.state.json
    static QString defaultPath(const QString& owner = QStringLiteral("FeedbackManager"));

    explicit FeedbackStateCache(QString path = defaultPath());
    QString path() const { return path_; }

    // The stored board; none when there is no regular file, it is larger than maximumSize or it does
    // not decode.
    std::optional<FeedbackState> read() const;
    // Stores bounded(state). Throws EncodingError when it does not encode, FileError when it cannot be
    // written or is still too large; the file then stays as it was.
    void write(const FeedbackState& state) const;

    // The JSON of a board, strictly decoded; none when it does not decode.
    static std::optional<FeedbackState> decode(const QByteArray& data);
    // What of `state` is cached: no e-mail addresses, the items of at most maximumItemLists topics in
    // the board's order, and past maximumSize the largest of those lists dropped until the rest fits.
    static FeedbackState bounded(const FeedbackState& state);

private:
    QString path_;
};
