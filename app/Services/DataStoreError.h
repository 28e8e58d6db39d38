#pragma once

#include "Error.h"

// Why the data store could not be made: the application cannot go on without it.
class DataStoreError : public Error {
public:
    enum class Case { supportFolderUnavailable = 1, storeUnavailable = 2 };

    DataStoreError(Case errorCase, QString message) : case_(errorCase), message_(std::move(message)) {}

    Case errorCase() const { return case_; }
    int code() const override { return int(case_); }
    QString localizedDescription() const override { return message_; }
    QString typeName() const override { return QStringLiteral("DataStoreError"); }

private:
    Case case_;
    QString message_;
};
