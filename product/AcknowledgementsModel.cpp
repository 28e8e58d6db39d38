/*
 * Loads a document on a worker thread and presents its blocks as list rows. setSource() starts
 * load() there, and the watcher's signal brings the result back to takeResult(), the one place
 * that replaces the rows. Until then the old rows stay visible while loading() is true.
 */
#include "AcknowledgementsModel.h"

#include "AboutWindowController.h"
#include "AcknowledgementsFile.h"
#include "AcknowledgementsMarkdown.h"

#include <QtConcurrent>

AcknowledgementsModel::AcknowledgementsModel(QObject* parent) : QAbstractListModel(parent)
{
    connect(&watcher_, &QFutureWatcherBase::finished, this, &AcknowledgementsModel::takeResult);
}

AcknowledgementsModel::~AcknowledgementsModel()
{
    // Disconnected first, so that no result is delivered to a model being destroyed. The job
    // itself holds only a copy of the path.
    watcher_.disconnect(this);
    watcher_.waitForFinished();
}

int AcknowledgementsModel::rowCount(const QModelIndex& parent) const
{
    // The list is flat: a valid parent is a row, and rows have no children.
    return parent.isValid() ? 0 : int(blocks_.size());
}

QVariant AcknowledgementsModel::data(const QModelIndex& index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) {
        return {};
    }
    const AcknowledgementsBlock& block = blocks_[index.row()];
    switch (role) {
    case RichTextRole:
        return block.richText;
    case IsCodeRole:
        return block.kind == AcknowledgementsBlock::Kind::code;
    default:
        return {};
    }
}

QHash<int, QByteArray> AcknowledgementsModel::roleNames() const
{
    return {{RichTextRole, "richText"}, {IsCodeRole, "isCode"}};
}

QList<AcknowledgementsBlock> AcknowledgementsModel::load(const QString& path)
{
    const std::optional<QString> text = AcknowledgementsFile::read(path);
    return text ? AcknowledgementsMarkdown::blocks(*text) : QList<AcknowledgementsBlock>();
}

void AcknowledgementsModel::setSource(const QUrl& source)
{
    if (source == source_) {
        return;
    }
    source_ = source;
    emit sourceChanged();
    const QString path = source.isLocalFile() ? source.toLocalFile() : QString();
    // A result still on its way belongs to the old source: the watcher now follows the new one only.
    watcher_.setFuture(QtConcurrent::run([path] { return load(path); }));
    // A source changed during a load keeps the flag set and emits nothing more.
    if (!loading_) {
        loading_ = true;
        emit loadingChanged();
    }
}

void AcknowledgementsModel::takeResult()
{
    beginResetModel();
    blocks_ = watcher_.result();
    endResetModel();
    // Cleared after the reset, so whoever reacts to the signal finds the new rows.
    loading_ = false;
    emit loadingChanged();
    emit loaded();
}

void AcknowledgementsModel::openLink(const QString& link) const
{
    AboutWindowController::shared().openUrl(QUrl(link));
}
