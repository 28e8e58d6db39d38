#include "PlayerItem.h"

PlayerItem::PlayerItem(ScreenInfo screen, PlayerItemState state)
    : id(screen.uuid.value_or(QUuid::createUuid())), screen(std::move(screen)), state(std::move(state))
{
}
