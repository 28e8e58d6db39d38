#pragma once

#include "AcknowledgementsBlock.h"

#include <QAbstractListModel>
#include <QFutureWatcher>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

// The acknowledgements file as one row per top-level block, read and rendered off the main thread each
// time `source` is set. A file that cannot be read leaves no rows. Links go to the About window's opener.
class AcknowledgementsModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QUrl source READ source WRITE setSource NOTIFY sourceChanged)
    Q_PROPERTY(bool loading READ loading NOTIFY loadingChanged)

public:
    enum Role { RichTextRole = Qt::UserRole + 1, IsCodeRole };

    explicit AcknowledgementsModel(QObject* parent = nullptr);
    ~AcknowledgementsModel() override;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    QUrl source() const { return source_; }
    void setSource(const QUrl& source);
    // From `source` being set until its rows are in place: the read may end before its result is taken.
    bool loading() const { return loading_; }

    // The file at `path`, read and rendered; nothing when it cannot be read. Blocks.
    static QList<AcknowledgementsBlock> load(const QString& path);

    Q_INVOKABLE void openLink(const QString& link) const;

signals:
    void sourceChanged();
    void loadingChanged();
    // The rows of the latest source are in place (none when it could not be read).
    void loaded();

private:
    void takeResult();

    QUrl source_;
    QList<AcknowledgementsBlock> blocks_;
    bool loading_ = false;
    QFutureWatcher<QList<AcknowledgementsBlock>> watcher_;
};
