#pragma once

#include "FetchRequest.h"
#include "ManagedObject.h"

#include <QDateTime>

// Declared in the model; nothing reads or writes it.
class User : public ManagedObject {
public:
    static QString entityName() { return QStringLiteral("User"); }
    static FetchRequest fetchRequest() { return FetchRequest::of(entityName()); }

    std::optional<QString> recordID() const { return stringValue(QStringLiteral("recordID")); }
    void setRecordID(const std::optional<QString>& value)
    {
        setStringValue(QStringLiteral("recordID"), value);
    }
};
