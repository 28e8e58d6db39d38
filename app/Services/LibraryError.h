#pragma once

#include "Error.h"

class LibraryError : public Error {
public:
    enum class Case { missingChecksum = 1, decryptionFailed = 2, cacheOperationFailed = 3 };

    explicit LibraryError(Case errorCase) : case_(errorCase) {}

    Case errorCase() const { return case_; }
    int code() const override { return int(case_); }
    QString typeName() const override { return QStringLiteral("LibraryError"); }
    QString localizedDescription() const override;

private:
    Case case_;
};
