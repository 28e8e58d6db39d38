#include "NoticeOverlayModel.h"

#include "NoticeManager.h"

NoticeOverlayModel::NoticeOverlayModel(QObject* parent) : NoticeOverlayModel(NoticeManager::shared(), parent)
{
}

NoticeOverlayModel::NoticeOverlayModel(NoticeManager& manager, QObject* parent)
    : QObject(parent), manager_(&manager)
{
    connect(&manager, &NoticeManager::showNoticeChanged, this, &NoticeOverlayModel::follow);
    connect(&manager, &NoticeManager::currentNoticeChanged, this, &NoticeOverlayModel::follow);
    follow();
}

void NoticeOverlayModel::follow()
{
    if (manager_) {
        update(manager_->showNotice(), manager_->currentNotice());
    }
}

void NoticeOverlayModel::update(bool showNotice, const std::optional<Notice>& notice)
{
    const bool wasShown = cardShown();
    if (showNotice_ != showNotice) {
        showNotice_ = showNotice;
        emit showNoticeChanged();
    }
    if (notice_ != notice) {
        notice_ = notice;
        emit noticeChanged();
    }
    if (cardShown() != wasShown) {
        emit cardShownChanged();
    }
}

void NoticeOverlayModel::dismiss()
{
    if (manager_) {
        manager_->dismissCurrentNotice();
    }
}

void NoticeOverlayModel::performAction()
{
    if (manager_) {
        manager_->handleAction();
    }
}
