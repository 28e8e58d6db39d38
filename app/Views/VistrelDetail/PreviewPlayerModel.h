#pragma once

#include "PreviewManager.h"
#include "VideoPlayer.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

// The looping preview clip of one cloud record, for a view that shows it: a new record stops the old
// clip and loads the new one, and a player that arrives after the record changed (or the view stopped) is
// released at once, so no stale clip is ever shown. With `autoPlay` the clip starts from its first frame.
class PreviewPlayerModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(PreviewManager* manager READ manager WRITE setManager NOTIFY managerChanged)
    Q_PROPERTY(QString recordID READ recordID WRITE setRecordID NOTIFY recordIDChanged)
    Q_PROPERTY(bool autoPlay READ autoPlay WRITE setAutoPlay NOTIFY autoPlayChanged)
    Q_PROPERTY(VideoPlayer* player READ player NOTIFY playerChanged)

public:
    explicit PreviewPlayerModel(QObject* parent = nullptr);
    ~PreviewPlayerModel() override;

    // Nothing: the shared manager.
    PreviewManager* manager() const { return manager_; }
    void setManager(PreviewManager* manager);
    QString recordID() const { return recordID_; }
    void setRecordID(const QString& recordID);
    bool autoPlay() const { return autoPlay_; }
    void setAutoPlay(bool autoPlay);
    VideoPlayer* player() const { return player_; }

    // Gives the player back and forgets any load under way.
    Q_INVOKABLE void stopPreview();

signals:
    void managerChanged();
    void recordIDChanged();
    void autoPlayChanged();
    void playerChanged();
    // Once per player attached.
    void playerReady(VideoPlayer* player);

private:
    QCoro::Task<> loadPreview(const QString& recordID, quint64 generation);
    void attach(VideoPlayer* player);

    QPointer<PreviewManager> manager_;
    QString recordID_;
    bool autoPlay_ = true;
    QPointer<VideoPlayer> player_;
    // Bumped by every stop: a load that finds it changed is stale.
    quint64 generation_ = 0;
};
