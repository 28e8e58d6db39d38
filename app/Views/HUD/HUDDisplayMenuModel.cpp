#include "HUDDisplayMenuModel.h"

#include "DisplayOrdering.h"
#include "HUDEnvironment.h"
#include "PlayerManager.h"

HUDDisplayMenuModel::HUDDisplayMenuModel(QObject* parent)
    : HUDDisplayMenuModel(HUDEnvironment::playerManager(), parent)
{
}

HUDDisplayMenuModel::HUDDisplayMenuModel(PlayerManager& playerManager, QObject* parent)
    : QObject(parent), playerManager_(playerManager), configuration_(playerManager.configuration()),
      popover_(playerManager)
{
    followConfiguration(playerManager_.configuration());
    followItems();
    connect(&playerManager_, &PlayerManager::configurationChanged, this,
            &HUDDisplayMenuModel::followConfiguration);
    connect(&playerManager_, &PlayerManager::currentChanged, this, &HUDDisplayMenuModel::followItems);
    connect(&panelController_, &DisplayModePanelController::isShowingChanged, this,
            &HUDDisplayMenuModel::isShowingChanged);
}

QString HUDDisplayMenuModel::symbolName() const
{
    return displayMode_.get() == DisplayMode::mirrored ? QStringLiteral("display.2")
                                                       : QStringLiteral("display");
}

void HUDDisplayMenuModel::setAnchor(ButtonScreenFrameAnchor* anchor)
{
    if (anchor_ != anchor) {
        anchor_ = anchor;
        if (anchor_ && anchor_->window()) {
            panelController_.setTransientParent(anchor_->window());
        }
        emit anchorChanged();
    }
}

void HUDDisplayMenuModel::setContent(QQuickItem* content)
{
    if (content_ != content) {
        content_ = content;
        emit contentChanged();
    }
}

QList<PlayerItem> HUDDisplayMenuModel::sortedItems() const
{
    return inDisplayOrder(items_.get());
}

QRectF HUDDisplayMenuModel::anchorFrame() const
{
    return anchor_ ? anchor_->screenFrame() : QRectF();
}

void HUDDisplayMenuModel::press()
{
    pressedWhileShowing_ = panelController_.isShowing();
}

void HUDDisplayMenuModel::toggle()
{
    const bool closedByThisPress = pressedWhileShowing_;
    pressedWhileShowing_ = false;
    if (panelController_.isShowing()) {
        panelController_.hide();
        return;
    }
    if (closedByThisPress) {
        return;
    }
    showContent();
}

void HUDDisplayMenuModel::followConfiguration(const PlayerConfiguration& configuration)
{
    const bool modeChanged = displayMode_.assign(configuration.mode);
    const bool configurationChanged = configuration_.assign(configuration);
    if (modeChanged) {
        emit displayModeChanged();
    }
    if (modeChanged || configurationChanged) {
        refresh();
    }
}

void HUDDisplayMenuModel::followItems()
{
    if (items_.assign(playerManager_.current().items(playerManager_.screens()))) {
        refresh();
    }
}

void HUDDisplayMenuModel::refresh()
{
    if (panelController_.isShowing()) {
        showContent();
    }
}

void HUDDisplayMenuModel::showContent()
{
    if (anchor_ && anchor_->window()) {
        panelController_.setTransientParent(anchor_->window());
    }
    popover_.setInputs(displayMode_.get(), sortedItems(), configuration_.get());
    panelController_.show(content_, anchorFrame());
}
