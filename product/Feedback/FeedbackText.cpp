/*
 * Counts, cuts and trims text for the feedback views. Counting and capping both step through the
 * same grapheme boundaries, so text capped at n counts as at most n.
 */
#include "FeedbackText.h"

#include <QCoreApplication>
#include <QTextBoundaryFinder>

namespace {

bool isSpaceOrTab(QChar character)
{
    // A tab is a control character, not a space separator, so it needs its own test.
    return character == QLatin1Char('\t') || character.category() == QChar::Separator_Space;
}

} // namespace

int FeedbackText::graphemeCount(const QString& text)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    int count = 0;
    // The finder returns -1 past the last boundary, and at once for empty text, which counts 0.
    while (finder.toNextBoundary() > 0) {
        ++count;
    }
    return count;
}

QString FeedbackText::capped(const QString& text, int maximum)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    int count = 0;
    qsizetype boundary = 0;
    while (count < maximum) {
        boundary = finder.toNextBoundary();
        if (boundary < 0) {
            return text;
        }
        ++count;
    }
    // The boundary is an index in UTF-16 units, so the cut never splits a cluster: "abc" capped at
    // 2 stops at boundary 2 and gives "ab".
    return boundary >= text.size() ? text : text.left(boundary);
}

QString FeedbackText::trimmedSpaces(const QString& text)
{
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && isSpaceOrTab(text.at(start))) {
        ++start;
    }
    while (end > start && isSpaceOrTab(text.at(end - 1))) {
        --end;
    }
    return text.mid(start, end - start);
}

QString FeedbackText::requestCount(qint64 count)
{
    return QCoreApplication::translate("Feedback", "%1 request%2")
        .arg(count)
        .arg(count == 1 ? QString() : QStringLiteral("s"));
}
