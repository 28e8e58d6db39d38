#include "Preferences.h"

#include <QtQml/qqml.h>

namespace {

Preferences* reportsOf(QQuickItem* item)
{
    return qobject_cast<Preferences*>(qmlAttachedPropertiesObject<Preferences>(item, false));
}

// Every item of the subtree, the root first, children in order.
void walk(QQuickItem* item, const std::function<void(QQuickItem*)>& visit)
{
    visit(item);
    for (QQuickItem* child : item->childItems()) {
        walk(child, visit);
    }
}

} // namespace

Preferences::Preferences(QObject* item) : QObject(item), item_(qobject_cast<QQuickItem*>(item)) {}

template <typename Key, typename Report> typename Key::Value Preferences::combined(Report report) const
{
    typename Key::Value value = Key::defaultValue();
    if (!item_) {
        return value;
    }
    walk(item_, [&](QQuickItem* item) {
        if (const Preferences* reports = reportsOf(item)) {
            if (const auto reported = report(*reports, item)) {
                Key::reduce(value, *reported);
            }
        }
    });
    return value;
}

QSizeF Preferences::subtreeSize() const
{
    return combined<SizePreferenceKey>([](const Preferences& reports, QQuickItem* item) {
        return reports.reportsSize_ ? std::optional<QSizeF>(item->size()) : std::nullopt;
    });
}

qreal Preferences::subtreeGeometry() const
{
    return combined<GeometryPreferenceKey>([](const Preferences& reports, QQuickItem*) {
        return reports.geometry_.isValid() ? std::optional<qreal>(reports.geometry_.toReal()) : std::nullopt;
    });
}

QList<IdentifiableBoundsPreferenceData> Preferences::subtreeBounds() const
{
    return combined<IdentifiableBoundsPreferenceKey>(
        [](const Preferences& reports,
           QQuickItem* item) -> std::optional<IdentifiableBoundsPreferenceKey::Value> {
            if (reports.boundsId_.isEmpty()) {
                return std::nullopt;
            }
            const QRectF own(QPointF(0, 0), item->size());
            const QRectF bounds =
                reports.coordinateSpace_ ? item->mapRectToItem(reports.coordinateSpace_, own) : own;
            return IdentifiableBoundsPreferenceKey::Value{{QUuid::fromString(reports.boundsId_), bounds}};
        });
}

QVariantMap Preferences::readBounds(const QString& id, const QVariantMap& dictionary) const
{
    QVariantMap result = dictionary;
    const QList<IdentifiableBoundsPreferenceData> reported = subtreeBounds();
    if (reported.isEmpty()) {
        result.remove(id);
    } else {
        result.insert(id, reported.first().bounds);
    }
    return result;
}
