#include "EmbeddedCloudContainer.h"

#include "SqliteCloudDatabase.h"

EmbeddedCloudContainer::EmbeddedCloudContainer(QString identifier) : container_(std::move(identifier)) {}

EmbeddedCloudContainer::EmbeddedCloudContainer(QString identifier, QString folder)
    : container_(std::move(identifier), std::move(folder))
{
}

std::optional<QString> EmbeddedCloudContainer::containerIdentifier() const
{
    return container_.containerIdentifier();
}

CloudDatabase& EmbeddedCloudContainer::publicCloudDatabase()
{
    return container_.publicCloudDatabase();
}

CloudAccountStatus EmbeddedCloudContainer::accountStatus()
{
    return container_.accountStatus();
}

CloudRecordID EmbeddedCloudContainer::userRecordID()
{
    container_.userRecordID(); // throws without an available account
    return container_.embeddedDatabase().currentUserRecordID();
}
