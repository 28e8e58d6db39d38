#include "EditorAssetViewModel.h"

#include "VistrelEditor.h"

#include <QFileInfo>
#include <QMimeDatabase>

EditorAssetViewModel::EditorAssetViewModel(QObject* parent) : QObject(parent) {}

QObject* EditorAssetViewModel::editor() const
{
    return editor_.data();
}

void EditorAssetViewModel::setEditor(QObject* editor)
{
    disconnect(fileNameConnection_);
    editor_ = qobject_cast<VistrelEditor*>(editor);
    if (editor_) {
        fileNameConnection_ = connect(editor_->videoEncoder()->sourceAsset(), &SourceAssetInfo::changed, this,
                                      &EditorAssetViewModel::followFileName);
    }
    followFileName();
    emit editorChanged();
}

void EditorAssetViewModel::followFileName()
{
    const QString name = editor_ ? editor_->videoEncoder()->sourceAsset()->fileName() : QString();
    if (name != filename_) {
        filename_ = name;
        emit filenameChanged();
    }
}

std::optional<QString> EditorAssetViewModel::droppedMovie(const QList<QUrl>& urls)
{
    static const QMimeDatabase types;
    for (const QUrl& url : urls) {
        if (!url.isLocalFile()) {
            continue;
        }
        const QString path = url.toLocalFile();
        const QFileInfo info(path);
        if (!info.isFile()) {
            continue;
        }
        if (types.mimeTypeForFile(info, QMimeDatabase::MatchContent)
                .name()
                .startsWith(QLatin1String("video/"))) {
            return info.absoluteFilePath();
        }
    }
    return std::nullopt;
}

bool EditorAssetViewModel::accepts(const QList<QUrl>& urls) const
{
    return droppedMovie(urls).has_value();
}

bool EditorAssetViewModel::drop(const QList<QUrl>& urls)
{
    const std::optional<QString> movie = droppedMovie(urls);
    if (!movie || !editor_) {
        return false;
    }
    editor_->loadVideo(*movie);
    return true;
}

void EditorAssetViewModel::browse()
{
    if (editor_) {
        editor_->openVideoFile();
    }
}
