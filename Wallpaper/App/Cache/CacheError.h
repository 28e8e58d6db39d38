#pragma once

#include "Error.h"

// Why the video cache could not make a playable copy.
class CacheError : public Error {
public:
    enum class Case { assetNotFound, preparationFailed };

    static CacheError assetNotFound(QString path) { return CacheError(Case::assetNotFound, std::move(path)); }
    static CacheError preparationFailed(QString what)
    {
        return CacheError(Case::preparationFailed, std::move(what));
    }

    Case errorCase() const { return case_; }
    QString payload() const { return payload_; }

    QString localizedDescription() const override;
    QString description() const override;
    int code() const override { return int(case_); }

private:
    CacheError(Case errorCase, QString payload) : case_(errorCase), payload_(std::move(payload)) {}

    Case case_;
    QString payload_;
};
