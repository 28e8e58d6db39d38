#include "SearchCompletionLayout.h"

#include <QTextBoundaryFinder>

SearchCompletionLayout* SearchCompletionLayout::create(QQmlEngine*, QJSEngine*)
{
    return new SearchCompletionLayout();
}

qreal SearchCompletionLayout::listHeight(int rows, bool showHeader, qreal itemHeight, qreal smallMargin)
{
    return 2 * smallMargin + itemHeight * (rows + (showHeader ? 1 : 0));
}

QRectF SearchCompletionLayout::panelGeometry(const QRectF& field, qreal panelHeight)
{
    return QRectF(field.x(), field.bottom() + panelGap, field.width(), panelHeight);
}

SearchCompletionLayout::Title SearchCompletionLayout::title(const QString& suggestion, const QString& typed)
{
    const qsizetype found = typed.isEmpty() ? -1 : suggestion.indexOf(typed, 0, Qt::CaseInsensitive);
    if (found < 0) {
        return {suggestion, {}, {}};
    }
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, suggestion);
    graphemes.setPosition(found);
    const qsizetype start = graphemes.isAtBoundary() ? found : graphemes.toPreviousBoundary();
    graphemes.setPosition(found + typed.size());
    const qsizetype end = graphemes.isAtBoundary() ? found + typed.size() : graphemes.toNextBoundary();
    return {suggestion.left(start), suggestion.mid(start, end - start), suggestion.mid(end)};
}

QVariantMap SearchCompletionLayout::titleParts(const QString& suggestion, const QString& typed)
{
    const Title parts = title(suggestion, typed);
    return {{QStringLiteral("before"), parts.before},
            {QStringLiteral("match"), parts.match},
            {QStringLiteral("after"), parts.after}};
}
