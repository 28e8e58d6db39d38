#include "ProfilePages.h"

std::optional<UserProfileViewModel::Services>& ProfilePages::services()
{
    static std::optional<UserProfileViewModel::Services> installed;
    return installed;
}

void ProfilePages::install(const UserProfileViewModel::Services& services)
{
    ProfilePages::services().emplace(services);
}

UserProfileViewModel* ProfilePages::open(const QString& userId, QObject* page) const
{
    if (!services()) {
        return nullptr;
    }
    return new UserProfileViewModel(*services(), userId, page);
}
