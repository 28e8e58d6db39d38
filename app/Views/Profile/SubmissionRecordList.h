/*
 * Declares a flat list model that keeps its own list of records and replaces it only as a whole.
 */
#pragma once

#include "SubmissionRecord.h"

#include <QAbstractListModel>

// The signed-in user's submissions for the uploads grid, in the order given.
class SubmissionRecordList : public QAbstractListModel {
    Q_OBJECT

public:
    // Numbered above Qt::UserRole so that they cannot collide with Qt's built-in roles.
    enum Role { idRole = Qt::UserRole + 1, titleRole, statusRole, rejectionReasonRole, thumbnailIdRole };

    using QAbstractListModel::QAbstractListModel;

    const QList<SubmissionRecord>& records() const { return records_; }
    void setRecords(const QList<SubmissionRecord>& records);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

private:
    QList<SubmissionRecord> records_;
};
