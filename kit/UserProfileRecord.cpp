#include "UserProfileRecord.h"

namespace {

const QString namePrefix = QStringLiteral("profile-");

} // namespace

QList<const RecordField*> UserProfileRecord::fields() const
{
    return {&Fields::user,        &Fields::library,     &Fields::favorites, &Fields::displayName,
            &Fields::avatarSmall, &Fields::avatarLarge, &Fields::isPublic,  &Fields::submissionCount,
            &Fields::bio,         &Fields::website,     &Fields::interests};
}

CloudRecordID UserProfileRecord::recordID(const CloudRecordID& forUser)
{
    return CloudRecordID{namePrefix + forUser.recordName};
}

QString UserProfileRecord::userRecordName() const
{
    const QString name = recordID().recordName;
    return name.startsWith(namePrefix) ? name.mid(namePrefix.size()) : name;
}
