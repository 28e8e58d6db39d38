#pragma once

#include <QByteArray>
#include <QStringList>
#include <optional>

// Cuts collected log lines to an upload limit: the whole text when it fits, else a truncation note
// followed by the newest lines that fit, walking back from the newest and stopping at the first that
// does not. Sizes are UTF-8 bytes.
class FeedbackLogFitting {
public:
    FeedbackLogFitting() = delete;

    static inline const QByteArray truncationNote =
        QByteArrayLiteral("[Logs truncated to fit automatic feedback upload size limit.]\n");

    // None for a limit of 0 or less, or one that even the note alone does not fit below.
    static std::optional<QByteArray> fit(const QStringList& lines, qint64 limit);
};
