#pragma once

#include "PreferenceKeys.h"

#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

// What an item reports up its tree (attached as `Preferences`), and the combined reports of a subtree:
// the item itself, then its children in order, each with its own subtree. The geometry readers build
// on it: an item reports its size, its bounds under an identifier, or a measured value.
class LayoutPreferences : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(Preferences)
    QML_UNCREATABLE("Preferences is attached to items")
    QML_ATTACHED(LayoutPreferences)
    Q_PROPERTY(bool reportsSize READ reportsSize WRITE setReportsSize)
    Q_PROPERTY(QString boundsId READ boundsId WRITE setBoundsId)
    // Bounds are in the item's own space, or in this item's when it is set.
    Q_PROPERTY(QQuickItem* coordinateSpace READ coordinateSpace WRITE setCoordinateSpace)
    Q_PROPERTY(QVariant geometry READ geometry WRITE setGeometry)

public:
    explicit LayoutPreferences(QObject* item);
    static LayoutPreferences* qmlAttachedProperties(QObject* item) { return new LayoutPreferences(item); }

    bool reportsSize() const { return reportsSize_; }
    void setReportsSize(bool reports) { reportsSize_ = reports; }
    QString boundsId() const { return boundsId_; }
    void setBoundsId(const QString& id) { boundsId_ = id; }
    QQuickItem* coordinateSpace() const { return coordinateSpace_; }
    void setCoordinateSpace(QQuickItem* item) { coordinateSpace_ = item; }
    QVariant geometry() const { return geometry_; }
    void setGeometry(const QVariant& value) { geometry_ = value; }

    // The combined reports of the subtree under this item.
    Q_INVOKABLE QSizeF subtreeSize() const;
    Q_INVOKABLE qreal subtreeGeometry() const;
    QList<IdentifiableBoundsPreferenceData> subtreeBounds() const;
    // The bounds stored under `id`: the first reported rectangle, whatever its identifier; the entry goes
    // when nothing was reported.
    Q_INVOKABLE QVariantMap readBounds(const QString& id, const QVariantMap& dictionary) const;

private:
    template <typename Key, typename Report> typename Key::Value combined(Report report) const;

    QPointer<QQuickItem> item_;
    bool reportsSize_ = false;
    QString boundsId_;
    QPointer<QQuickItem> coordinateSpace_;
    QVariant geometry_;
};
