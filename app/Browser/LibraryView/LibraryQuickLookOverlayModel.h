#pragma once

#include "LibraryItem.h"
#include "LibraryServices.h"
#include "PreviewSource.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>
#include <QSizeF>
#include <QUrl>
#include <optional>

// What the Quick Look panel shows of its item: the panel's size in its container, the title, and the
// preview movie, a local file or a cloud record. Main thread.
class LibraryQuickLookOverlayModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the Library page")
    Q_PROPERTY(QString title READ title NOTIFY itemChanged)
    Q_PROPERTY(QUrl previewFile READ previewFile NOTIFY itemChanged)
    Q_PROPERTY(QString previewRecord READ previewRecord NOTIFY itemChanged)

public:
    static constexpr double itemAspectRatio = 1.6;

    explicit LibraryQuickLookOverlayModel(const LibraryServices& services, QObject* parent = nullptr);

    // w = min((H - 160) * r, W - 40), h = w / r; zero (nothing drawn) in a container below 40 x 160.
    static QSizeF panelSize(const QSizeF& container, double ratio = itemAspectRatio);
    Q_INVOKABLE QSizeF panelSize(double width, double height) const { return panelSize(QSizeF(width, height)); }

    void show(const std::optional<LibraryItem>& item);
    QString title() const;
    const std::optional<PreviewSource>& preview() const { return preview_; }
    QUrl previewFile() const { return preview_ ? preview_->localFile() : QUrl(); }
    QString previewRecord() const { return preview_ ? preview_->cloudRecord().recordName : QString(); }

signals:
    void itemChanged();

private:
    const LibraryServices& services_;
    std::optional<LibraryItem> item_;
    std::optional<PreviewSource> preview_;
};
