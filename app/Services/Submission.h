#pragma once

#include "FetchRequest.h"
#include "ManagedObject.h"

#include <QDateTime>

// Declared in the model; nothing reads or writes it.
class Submission : public ManagedObject {
public:
    static QString entityName() { return QStringLiteral("Submission"); }
    static FetchRequest fetchRequest() { return FetchRequest::of(entityName()); }

    std::optional<QString> title() const { return stringValue(QStringLiteral("title")); }
    void setTitle(const std::optional<QString>& value) { setStringValue(QStringLiteral("title"), value); }
};
