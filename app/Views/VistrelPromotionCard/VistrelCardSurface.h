#pragma once

#include <QCoroTask>
#include <QObject>
#include <QString>
#include <QUrl>
#include <QtQml/qqmlregistration.h>
#include <optional>

// The thumbnail of one catalog card while it is shown. A thumbnail already in the store's memory cache
// is there in the first frame; one that has to be loaded arrives once the store has it. Every load carries
// the surface's generation, so a load that finishes after the card went away or moved to another
// thumbnail is dropped and never shows a stale image.
class VistrelCardSurface : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString thumbnailId READ thumbnailId WRITE setThumbnailId NOTIFY thumbnailIdChanged)
    Q_PROPERTY(QUrl thumbnail READ thumbnail NOTIFY thumbnailChanged)
    // Whether the thumbnail shown arrived from a load (it fades in) rather than from the cache (drawn
    // at once).
    Q_PROPERTY(bool fadesIn READ fadesIn NOTIFY thumbnailChanged)

public:
    explicit VistrelCardSurface(QObject* parent = nullptr);

    QString thumbnailId() const { return thumbnailId_; }
    void setThumbnailId(const QString& thumbnailId);
    // "image://vistrelthumb/<id>" for the image to draw; empty for the placeholder.
    QUrl thumbnail() const;
    bool fadesIn() const { return fadesIn_ && loadedThumbnailId_ == thumbnailId_; }
    bool isShown() const { return shown_; }

    Q_INVOKABLE void appear();
    Q_INVOKABLE void disappear();

signals:
    void thumbnailIdChanged();
    void thumbnailChanged();

private:
    void loadThumbnail();
    QCoro::Task<> fetchThumbnail(const QString& thumbnailId, quint64 generation);
    void setLoaded(const std::optional<QString>& thumbnailId, bool fadesIn = false);
    void publish();
    static QUrl urlFor(const QString& thumbnailId);
    static bool isCached(const QString& thumbnailId);

    QString thumbnailId_;
    std::optional<QString> loadedThumbnailId_;
    QUrl published_;
    bool publishedFadesIn_ = false;
    bool shown_ = false;
    bool fadesIn_ = false;
    quint64 generation_ = 0;
};
