#pragma once

#include "Notice.h"

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>
#include <optional>

class NoticeManager;

// What the notice overlay shows: its own copies of a notice manager's showNotice and current notice,
// each taken over only when it differs, and the card's two answers passed back to the manager.
class NoticeOverlayModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool showNotice READ showNotice NOTIFY showNoticeChanged)
    Q_PROPERTY(Notice notice READ noticeValue NOTIFY noticeChanged)
    Q_PROPERTY(bool hasNotice READ hasNotice NOTIFY noticeChanged)
    // A card is on screen only while both hold.
    Q_PROPERTY(bool cardShown READ cardShown NOTIFY cardShownChanged)

public:
    // Follows NoticeManager::shared(), or `manager` where one is given.
    explicit NoticeOverlayModel(QObject* parent = nullptr);
    NoticeOverlayModel(NoticeManager& manager, QObject* parent);

    bool showNotice() const { return showNotice_; }
    std::optional<Notice> notice() const { return notice_; }
    Notice noticeValue() const { return notice_.value_or(Notice()); }
    bool hasNotice() const { return notice_.has_value(); }
    bool cardShown() const { return showNotice_ && notice_.has_value(); }

    // The close button and "Not Now".
    Q_INVOKABLE void dismiss();
    // The action button.
    Q_INVOKABLE void performAction();

signals:
    void showNoticeChanged();
    void noticeChanged();
    void cardShownChanged();

private:
    void follow();
    void update(bool showNotice, const std::optional<Notice>& notice);

    QPointer<NoticeManager> manager_;
    bool showNotice_ = false;
    std::optional<Notice> notice_;
};
