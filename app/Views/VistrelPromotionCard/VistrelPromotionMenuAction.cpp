#include "VistrelPromotionMenuAction.h"

VistrelPromotionMenuAction::VistrelPromotionMenuAction(QString title, std::function<void()> action,
                                                       QObject* parent)
    : QObject(parent), title_(std::move(title)), action_(std::move(action))
{
}

void VistrelPromotionMenuAction::runMenuAction()
{
    if (action_) {
        action_();
    }
}
