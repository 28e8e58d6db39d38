#pragma once

#include "FeedbackTopicsMirror.h"

#include <QCoroTask>
#include <QUrl>
#include <functional>
#include <memory>

class Clock;
class ScheduledCall;

// The feedback board's state: the mirrored topics under the board's filter ("Active" keeps pending and
// open topics, "Complete" completed ones), the hovered row, what the overlay shows, and the refresh
// every 5 s while a topic is pending.
class FeedbackBoardModel : public FeedbackTopicsMirror {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(OverlayMode overlayMode READ overlayMode NOTIFY overlayModeChanged)
    Q_PROPERTY(FeedbackTopic overlayTopic READ overlayTopic NOTIFY overlayModeChanged)
    Q_PROPERTY(QString openTopicId READ openTopicId NOTIFY overlayModeChanged)
    Q_PROPERTY(QString hoveredTopicId READ hoveredTopicId NOTIFY hoveredTopicIdChanged)
    Q_PROPERTY(bool isPolling READ isPolling NOTIFY isPollingChanged)
    Q_PROPERTY(QUrl communityUrl READ communityUrl CONSTANT)

public:
    enum class OverlayMode { none, detail, create };
    Q_ENUM(OverlayMode)

    static constexpr qint64 pollIntervalMilliseconds = 5000;
    using UrlOpener = std::function<void(const QUrl&)>;

    // Follows FeedbackManager::shared() on the system clock.
    explicit FeedbackBoardModel(QObject* parent = nullptr);
    FeedbackBoardModel(FeedbackManager& manager, Clock& clock, QObject* parent = nullptr);
    ~FeedbackBoardModel() override;

    // "Be part of shaping your <name> experience."
    Q_INVOKABLE static QString defaultTitle(const QString& productName);
    Q_INVOKABLE static QStringList defaultDescription();
    static QUrl communityUrl();
    // How every board opens the community page: the host's opener; until it sets one the page is
    // logged and dropped.
    static void setUrlOpener(UrlOpener opener);

    OverlayMode overlayMode() const { return overlayMode_; }
    FeedbackTopic overlayTopic() const { return overlayTopic_; }
    QString openTopicId() const;
    QString hoveredTopicId() const { return hoveredTopicId_; }
    // A poll task is held (running, or finished until the next change of the topics).
    bool isPolling() const { return pollGeneration_ != 0; }

    // The board came on screen: follows the manager and fetches all topics.
    Q_INVOKABLE void appear();
    // It left: stops the polling and the following.
    Q_INVOKABLE void disappear();

    Q_INVOKABLE void openDetail(const QString& topicId);
    Q_INVOKABLE void openCreateSheet();
    Q_INVOKABLE void dismissOverlay();
    // A row reports whether it counts as hovered; false clears the hover whichever row held it.
    Q_INVOKABLE void setRowHovered(const QString& topicId, bool hovered);
    // The "Discord" button: hands the community page to the opener, whatever becomes of it.
    Q_INVOKABLE void openCommunityPage() const;

signals:
    void overlayModeChanged();
    void hoveredTopicIdChanged();
    void isPollingChanged();

private:
    bool keeps(FeedbackFilter filter, FeedbackStatus status) const override;
    QStringList labels() const override;
    QVariantMap decorated(QVariantMap row) const override;
    void topicsReplaced(const QList<FeedbackTopic>& topics) override;
    void setOverlay(OverlayMode mode, const FeedbackTopic& topic);
    void updatePolling(const QList<FeedbackTopic>& topics);
    void stopPolling();
    void scheduleFetch(quint64 generation);
    QCoro::Task<void> pollOnce(const quint64& generation);
    static bool hasPending(const QList<FeedbackTopic>& topics);

    Clock& clock_;
    OverlayMode overlayMode_ = OverlayMode::none;
    FeedbackTopic overlayTopic_;
    QString hoveredTopicId_;
    // 0 while no poll task is held; each task has its own, so a stopped one does nothing more.
    quint64 pollGeneration_ = 0;
    quint64 lastGeneration_ = 0;
    std::unique_ptr<ScheduledCall> pollCall_;
};
