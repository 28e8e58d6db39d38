#pragma once

#include "ThumbnailFileSource.h"

#include <QString>
#include <QVariantList>

// The detail page's vistrels on the gallery's fixture artwork: while it lives, the shared thumbnail
// store finds each vistrel's thumbnail among the artwork files, and nothing is fetched.
class GalleryDetailVistrels final : public ThumbnailFileSource {
public:
    explicit GalleryDetailVistrels(QString artworkFolder);
    ~GalleryDetailVistrels() override;
    GalleryDetailVistrels(const GalleryDetailVistrels&) = delete;
    GalleryDetailVistrels& operator=(const GalleryDetailVistrels&) = delete;

    // "single" (and "laterToolbar"): one vistrel with every fact, a link and keywords; "sequence": three,
    // the second selected; "empty": none.
    static QVariantList vistrels(const QString& variant);
    static QString selectedVistrelID(const QString& variant);

    std::optional<QString> localCachedFileURL(const QString& key) const override;
    QCoro::Task<std::optional<QString>> fetchCatalogThumbnail(const QString& key) override;

private:
    QString artworkFolder_;
};
