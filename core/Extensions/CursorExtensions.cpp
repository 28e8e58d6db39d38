#include "CursorExtensions.h"

#include <QHash>

namespace CursorExtensions {

namespace {

QCursor namedOrClosedHand(const QString& name)
{
    return privateCursor(name).value_or(QCursor(Qt::ClosedHandCursor));
}

} // namespace

std::optional<QCursor> privateCursor(const QString& name)
{
    static const QHash<QString, Qt::CursorShape> shapes{
        {QStringLiteral("_windowResizeNorthSouthCursor"), Qt::SizeVerCursor},
        {QStringLiteral("_windowResizeEastWestCursor"), Qt::SizeHorCursor},
        {QStringLiteral("_windowResizeNorthEastSouthWestCursor"), Qt::SizeBDiagCursor},
        {QStringLiteral("_windowResizeNorthWestSouthEastCursor"), Qt::SizeFDiagCursor},
    };
    const auto found = shapes.constFind(name);
    if (found == shapes.cend()) {
        return std::nullopt;
    }
    return QCursor(*found);
}

QCursor resizeNorthSouth()
{
    return namedOrClosedHand(QStringLiteral("_windowResizeNorthSouthCursor"));
}
QCursor resizeEastWest()
{
    return namedOrClosedHand(QStringLiteral("_windowResizeEastWestCursor"));
}
QCursor resizeNorthEastSouthWest()
{
    return namedOrClosedHand(QStringLiteral("_windowResizeNorthEastSouthWestCursor"));
}
QCursor resizeNorthWestSouthEast()
{
    return namedOrClosedHand(QStringLiteral("_windowResizeNorthWestSouthEastCursor"));
}

} // namespace CursorExtensions
