#pragma once

#include <QObject>
#include <QRectF>
#include <QString>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

class QJSEngine;
class QQmlEngine;

// The completion list's arithmetic: its height for a number of rows, where the panel hangs under the
// field, and how a suggestion's title splits around the typed text.
class SearchCompletionLayout : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    // A suggestion's title around the first case-insensitive occurrence of the typed text, the match
    // widened to whole grapheme clusters; all of it in `before` when there is no match.
    struct Title {
        QString before;
        QString match;
        QString after;
        bool operator==(const Title&) const = default;
    };

    static SearchCompletionLayout* create(QQmlEngine*, QJSEngine*);

    static constexpr qreal panelGap = 4;

    // Two small margins, then one item height per row and for the header.
    Q_INVOKABLE static qreal listHeight(int rows, bool showHeader, qreal itemHeight, qreal smallMargin);
    // The panel's frame in screen coordinates: under `field` (also in screen coordinates) by the gap,
    // left-aligned with it and as wide.
    Q_INVOKABLE static QRectF panelGeometry(const QRectF& field, qreal panelHeight);
    static Title title(const QString& suggestion, const QString& typed);
    // title() for the views: {before, match, after}.
    Q_INVOKABLE static QVariantMap titleParts(const QString& suggestion, const QString& typed);

private:
    explicit SearchCompletionLayout(QObject* parent = nullptr) : QObject(parent) {}
};
