#include "LibraryQuickLookOverlayModel.h"

#include "Library.h"
#include "LibraryInspectorModel.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>

LibraryQuickLookOverlayModel::LibraryQuickLookOverlayModel(const LibraryServices& services, QObject* parent)
    : QObject(parent), services_(services)
{
}

QSizeF LibraryQuickLookOverlayModel::panelSize(const QSizeF& container, double ratio)
{
    const double width = std::min((container.height() - 160) * ratio, container.width() - 40);
    if (!(width > 0) || !(ratio > 0)) {
        return {0, 0};
    }
    return {width, width / ratio};
}

void LibraryQuickLookOverlayModel::show(const std::optional<LibraryItem>& item)
{
    item_ = item;
    preview_.reset();
    if (item_ && item_->isLocal() && services_.library) {
        const QString id = item_->id();
        const QString large = services_.library->largePreviewURL(id);
        const QString small = QDir(services_.library->thumbnailsUrl()).filePath(id + QStringLiteral("-preview.mov"));
        if (QFileInfo::exists(large)) {
            preview_ = PreviewSource::localURL(QUrl::fromLocalFile(large));
        } else if (QFileInfo::exists(small)) {
            preview_ = PreviewSource::localURL(QUrl::fromLocalFile(small));
        }
    } else if (item_ && item_->isRemote()) {
        const VistrelRecord& record = *item_->record();
        const std::optional<CloudReference> reference = record.largePreview() ? record.largePreview() : record.preview();
        if (reference) {
            preview_ = PreviewSource::cloudKit(reference->recordID);
        }
    }
    emit itemChanged();
}

QString LibraryQuickLookOverlayModel::title() const
{
    return item_ ? LibraryInspectorModel::displayTitle(item_->optionalTitle()) : QString();
}
