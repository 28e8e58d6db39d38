#pragma once

#include "VistrelRecord.h"

#include <QAbstractListModel>
#include <QSet>

// The records a Browse page has loaded, in display order, each record name once; the grid's cells read
// "id" (the record name), "title", "thumbnailId" and "previewId" (empty when the record has none).
class BrowseRecordList : public QAbstractListModel {
    Q_OBJECT

public:
    enum Role { idRole = Qt::UserRole + 1, titleRole, thumbnailIdRole, previewIdRole };

    using QAbstractListModel::QAbstractListModel;

    const QList<VistrelRecord>& records() const { return records_; }
    // Appends, in order, the records whose name the list does not hold yet.
    void append(const QList<VistrelRecord>& records);
    void clear();

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

private:
    QList<VistrelRecord> records_;
    QSet<QString> names_;
};
