#pragma once

#include "VideoPlayer.h"

#include <QObject>
#include <QPointer>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

// The looping muted movie of an onboarding page, for a VideoRenderItem: made for the first URL it is
// given (a later one changes nothing), filling its frame, and playing only while `active`, so a page
// off screen decodes nothing and resumes where it stopped. A movie that cannot play leaves the view blank
// with one warning. The player goes with this object.
class OnboardingVideoPlayer : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QUrl url READ url WRITE setUrl NOTIFY urlChanged)
    Q_PROPERTY(bool active READ isActive WRITE setActive NOTIFY activeChanged)
    Q_PROPERTY(VideoPlayer* player READ player NOTIFY playerChanged)

public:
    explicit OnboardingVideoPlayer(QObject* parent = nullptr);

    QUrl url() const { return url_; }
    void setUrl(const QUrl& url);
    bool isActive() const { return active_; }
    void setActive(bool active);
    VideoPlayer* player() const { return player_; }

signals:
    void urlChanged();
    void activeChanged();
    void playerChanged();

private:
    void follow();

    QUrl url_;
    bool active_ = true;
    QPointer<VideoPlayer> player_;
};
