#pragma once

#include "LibraryItem.h"
#include "LibraryServices.h"
#include "PreviewSource.h"
#include "UserProfileRecord.h"

#include <QCoroTask>
#include <QLocale>
#include <QObject>
#include <QtQml/qqmlregistration.h>
#include <QUrl>
#include <QVariantList>
#include <optional>

class PlayerArrangement;

// What the Library inspector shows of its item: the title, the author line, the description, the
// metadata rows, the tags, the thumbnail, the preview movie, and the play menu of the displays. Each
// new item starts one load (thumbnail, preview and author at once); a load that a newer item
// superseded writes nothing. Main thread.
class LibraryInspectorModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the Library page")
    Q_PROPERTY(bool hasItem READ hasItem NOTIFY itemChanged)
    Q_PROPERTY(QString itemId READ itemId NOTIFY itemChanged)
    Q_PROPERTY(bool isLocal READ isLocal NOTIFY itemChanged)
    Q_PROPERTY(QString title READ title NOTIFY itemChanged)
    Q_PROPERTY(QString details READ details NOTIFY itemChanged)
    Q_PROPERTY(QVariantList metadataRows READ metadataRows NOTIFY itemChanged)
    Q_PROPERTY(QStringList tags READ tags NOTIFY itemChanged)
    Q_PROPERTY(qint64 catalogVersion READ catalogVersion NOTIFY itemChanged)
    Q_PROPERTY(QUrl thumbnailUrl READ thumbnailUrl NOTIFY loadedChanged)
    Q_PROPERTY(QUrl previewFile READ previewFile NOTIFY loadedChanged)
    Q_PROPERTY(QString previewRecord READ previewRecord NOTIFY loadedChanged)
    Q_PROPERTY(bool showsAuthor READ showsAuthor NOTIFY loadedChanged)
    Q_PROPERTY(QString authorName READ authorName NOTIFY loadedChanged)
    Q_PROPERTY(bool authorIsUser READ authorIsUser NOTIFY loadedChanged)
    Q_PROPERTY(QVariantList displays READ displays NOTIFY displaysChanged)
    Q_PROPERTY(bool isFavorite READ isFavorite NOTIFY favoriteChanged)

public:
    static QString defaultVistrelIdentifier() { return QStringLiteral("3B2922AA-19BD-4D54-B43E-B45EE5DFA56E"); }

    explicit LibraryInspectorModel(const LibraryServices& services, QObject* parent = nullptr);

    // Shows the item (none: nothing) and starts its load; loadFinished() follows its end.
    void inspect(const std::optional<LibraryItem>& item);

    bool hasItem() const { return item_.has_value(); }
    QString itemId() const { return item_ ? item_->id() : QString(); }
    bool isLocal() const { return item_ && item_->isLocal(); }
    QString title() const { return item_ ? displayTitle(item_->optionalTitle()) : QString(); }
    QString details() const { return item_ ? item_->details() : QString(); }
    QVariantList metadataRows() const;
    QStringList tags() const { return item_ ? tags(*item_) : QStringList(); }
    qint64 catalogVersion() const;
    QUrl thumbnailUrl() const { return thumbnailUrl_; }
    const std::optional<PreviewSource>& preview() const { return preview_; }
    QUrl previewFile() const { return preview_ ? preview_->localFile() : QUrl(); }
    QString previewRecord() const { return preview_ ? preview_->cloudRecord().recordName : QString(); }
    bool showsAuthor() const { return authorUserId_.has_value(); }
    QString authorName() const;
    bool authorIsUser() const;
    // {id, name} of each player when several displays play individually, by display name; else empty.
    QVariantList displays() const;

    // "Untitled" for a title that is missing or empty.
    static QString displayTitle(const std::optional<QString>& title);
    // "You", the public display name, or "Vistrel User".
    static QString authorName(const std::optional<UserProfileRecord>& signedIn, const QString& authorUserId,
                              const std::optional<UserProfileRecord>& author);
    // (label, value) rows: Resolution, File Size, Duration, Added, each when it has a value.
    static QList<std::pair<QString, QString>> metadata(const LibraryItem& item, const QLocale& locale = {});
    // Minutes past 59 for an hour or more, two-digit seconds: 0:08, 62:05.
    static QString duration(double seconds);
    // The tags trimmed, empty ones left out, in order.
    static QStringList tags(const LibraryItem& item);
    // The preview's line: "source=local file=<name>" or "source=cloudKit recordID=<name>".
    QString previewLogDescription() const;

    // Plays the item, on one player or (empty) as configured.
    Q_INVOKABLE void play(const QString& playerId = {});
    bool isFavorite() const;
    Q_INVOKABLE void toggleFavorite();
    // Downloads a remote item into the library.
    Q_INVOKABLE void download();
    Q_INVOKABLE void openTag(const QString& tag);
    Q_INVOKABLE void openAuthor();

signals:
    void itemChanged();
    void loadedChanged();
    void displaysChanged();
    void favoriteChanged();
    void loadFinished();

private:
    QCoro::Task<> load(const quint64& generation);
    QCoro::Task<> loadThumbnail(const quint64& generation);
    QCoro::Task<> loadPreview(const quint64& generation);
    QCoro::Task<> loadAuthor(const quint64& generation);
    bool isCurrent(quint64 generation) const { return generation == generation_; }

    const LibraryServices& services_;
    std::optional<LibraryItem> item_;
    quint64 generation_ = 0;
    QUrl thumbnailUrl_;
    std::optional<PreviewSource> preview_;
    std::optional<QString> authorUserId_;
    std::optional<UserProfileRecord> authorProfile_;
};
