#pragma once

#include <QAbstractListModel>
#include <QByteArray>
#include <QList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

// Rows keyed by their "id" value, each a map from role name to value. A new list of rows is taken
// over as removals, moves and insertions of whole rows and changes inside rows that stay, so a view's
// delegates keep their identity and its transitions run for what really moved.
class FeedbackRowsModel : public QAbstractListModel {
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(int count READ rowCount NOTIFY countChanged)

public:
    explicit FeedbackRowsModel(QList<QByteArray> roleNames, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    void setRows(const QList<QVariantMap>& rows);
    const QList<QVariantMap>& rows() const { return rows_; }
    QStringList ids() const;
    // The row of that id, or -1.
    Q_INVOKABLE int indexOf(const QString& id) const;
    Q_INVOKABLE QVariantMap get(int row) const;

signals:
    void countChanged();

private:
    QList<QByteArray> roleNames_;
    QList<QVariantMap> rows_;
};
