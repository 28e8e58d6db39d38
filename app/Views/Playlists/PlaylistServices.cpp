#include "PlaylistServices.h"

#include "SystemAlertSound.h"

PlaylistServices& PlaylistServices::shared()
{
    static PlaylistServices services{nullptr, nullptr, nullptr, std::make_shared<SystemAlertSound>(), {}, {}};
    return services;
}
