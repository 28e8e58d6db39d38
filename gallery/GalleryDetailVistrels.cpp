#include "GalleryDetailVistrels.h"

#include "VistrelRecord.h"
#include "VistrelThumbnailStore.h"

#include <QDir>
#include <QFileInfo>

Q_DECLARE_METATYPE(VistrelRecord)

namespace {

VistrelRecord fixtureVistrel(const QString& name, const QString& title, const QString& artwork)
{
    VistrelRecord vistrel(name);
    vistrel.setTitle(title);
    vistrel.setDetails(QStringLiteral("Slow light over still water, looping without a seam."));
    vistrel.setWidth(3840);
    vistrel.setHeight(2160);
    vistrel.setDuration(24);
    vistrel.setFileSize(187'000'000);
    vistrel.setKeywords({QStringLiteral("nature"), QStringLiteral("calm")});
    vistrel.setLinkURL(QStringLiteral("https://example.com/studio"));
    vistrel.setLinkTitle(QStringLiteral("Studio"));
    vistrel.setThumbnail(CloudReference{CloudRecordID{artwork}});
    vistrel.setLargeThumbnail(CloudReference{CloudRecordID{artwork}});
    return vistrel;
}

} // namespace

GalleryDetailVistrels::GalleryDetailVistrels(QString artworkFolder) : artworkFolder_(std::move(artworkFolder))
{
    VistrelThumbnailStore::shared().setFileSource(this);
}

GalleryDetailVistrels::~GalleryDetailVistrels()
{
    VistrelThumbnailStore::shared().setFileSource(nullptr);
}

QVariantList GalleryDetailVistrels::vistrels(const QString& variant)
{
    QList<VistrelRecord> records;
    if (variant == QLatin1String("single") || variant == QLatin1String("laterToolbar")) {
        records = {fixtureVistrel(QStringLiteral("harbour"), QStringLiteral("Harbour at Dusk"),
                                  QStringLiteral("artwork-3"))};
    } else if (variant == QLatin1String("sequence")) {
        records = {fixtureVistrel(QStringLiteral("ember"), QStringLiteral("Ember Field"), QStringLiteral("artwork-1")),
                   fixtureVistrel(QStringLiteral("meadow"), QStringLiteral("Meadow Wind"), QStringLiteral("artwork-2")),
                   fixtureVistrel(QStringLiteral("harbour"), QStringLiteral("Harbour at Dusk"),
                                  QStringLiteral("artwork-3"))};
    }
    QVariantList list;
    for (const VistrelRecord& record : records) {
        list.append(QVariant::fromValue(record));
    }
    return list;
}

QString GalleryDetailVistrels::selectedVistrelID(const QString& variant)
{
    return variant == QLatin1String("sequence") ? QStringLiteral("meadow") : QStringLiteral("harbour");
}

std::optional<QString> GalleryDetailVistrels::localCachedFileURL(const QString& key) const
{
    // Only the fixture's own names, which name files of the artwork folder.
    if (!key.startsWith(QLatin1String("artwork-")) || key.contains(QLatin1Char('/'))) {
        return std::nullopt;
    }
    const QString file = QDir(artworkFolder_).filePath(key + QStringLiteral(".png"));
    return QFileInfo::exists(file) ? std::optional<QString>(file) : std::nullopt;
}

QCoro::Task<std::optional<QString>> GalleryDetailVistrels::fetchCatalogThumbnail(const QString&)
{
    co_return std::nullopt;
}
