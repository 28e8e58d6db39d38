#pragma once

#include "Clock.h"

#include <QObject>
#include <QUrl>
#include <QtQml/qqmlregistration.h>
#include <memory>
#include <optional>

// When a card item loads its thumbnail: at its first appearance, and again only when the URL changes to
// another one; a load runs on the next turn and is dropped if cancelled first (by a new URL or the card
// disappearing), so an older load never overwrites a newer state. The image stays through a
// disappearance, so a card shown again shows it at once. Only local files load; any other URL, like no
// URL, gives no image.
class CardItemThumbnailLoader : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QUrl thumbnailUrl READ thumbnailUrl WRITE setThumbnailUrl NOTIFY thumbnailUrlChanged)
    Q_PROPERTY(QUrl image READ image NOTIFY imageChanged)
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY loadingChanged)

public:
    explicit CardItemThumbnailLoader(QObject* parent = nullptr);

    QUrl thumbnailUrl() const { return thumbnailUrl_; }
    void setThumbnailUrl(const QUrl& url);
    // The loaded image's file URL; empty for none.
    QUrl image() const { return image_; }
    bool isLoading() const { return bool(task_); }
    bool hasAppeared() const { return hasAppeared_; }
    int loadsStarted() const { return loadsStarted_; }

    Q_INVOKABLE void appear();
    Q_INVOKABLE void disappear();

    // The clock of the queued loads; tests put a manual one in.
    static void setClock(Clock* clock);

signals:
    void thumbnailUrlChanged();
    void imageChanged();
    void loadingChanged();

private:
    void startLoading(const QUrl& url);
    void cancel();
    void setImage(const QUrl& image);

    QUrl thumbnailUrl_;
    QUrl image_;
    bool hasAppeared_ = false;
    std::optional<QUrl> lastUrl_;
    std::unique_ptr<ScheduledCall> task_;
    int loadsStarted_ = 0;
};
