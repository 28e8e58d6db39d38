#include "LayoutPreferences.h"

#include "TreeLookup.h"

#include <QtQml/qqml.h>

namespace {

LayoutPreferences* reportsOf(QQuickItem* item)
{
    return qobject_cast<LayoutPreferences*>(qmlAttachedPropertiesObject<LayoutPreferences>(item, false));
}

} // namespace

LayoutPreferences::LayoutPreferences(QObject* item) : QObject(item), item_(qobject_cast<QQuickItem*>(item)) {}

template <typename Key, typename Report> typename Key::Value LayoutPreferences::combined(Report report) const
{
    typename Key::Value value = Key::defaultValue();
    if (!item_) {
        return value;
    }
    TreeLookup::walk(*item_, [&](QQuickItem& item) {
        if (const LayoutPreferences* reports = reportsOf(&item)) {
            if (const auto reported = report(*reports, &item)) {
                Key::reduce(value, *reported);
            }
        }
    });
    return value;
}

QSizeF LayoutPreferences::subtreeSize() const
{
    return combined<SizePreferenceKey>([](const LayoutPreferences& reports, QQuickItem* item) {
        return reports.reportsSize_ ? std::optional<QSizeF>(item->size()) : std::nullopt;
    });
}

qreal LayoutPreferences::subtreeGeometry() const
{
    return combined<GeometryPreferenceKey>([](const LayoutPreferences& reports, QQuickItem*) {
        return reports.geometry_.isValid() ? std::optional<qreal>(reports.geometry_.toReal()) : std::nullopt;
    });
}

QList<IdentifiableBoundsPreferenceData> LayoutPreferences::subtreeBounds() const
{
    return combined<IdentifiableBoundsPreferenceKey>(
        [](const LayoutPreferences& reports,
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

QVariantMap LayoutPreferences::readBounds(const QString& id, const QVariantMap& dictionary) const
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
