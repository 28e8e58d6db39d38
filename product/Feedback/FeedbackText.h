#pragma once

#include <QString>

// The text rules of the feedback views: caps count user-perceived characters (grapheme clusters), and
// a title or an address is trimmed of spaces and tabs only, never of line breaks.
class FeedbackText {
public:
    static constexpr int maxFieldLength = 1000;

    static int graphemeCount(const QString& text);
    // The first `maximum` grapheme clusters of `text`; `text` itself when it has no more.
    static QString capped(const QString& text, int maximum = maxFieldLength);
    // Without leading and trailing space separators and tabs.
    static QString trimmedSpaces(const QString& text);
    // "1 request", "0 requests", "2 requests".
    static QString requestCount(qint64 count);
};
