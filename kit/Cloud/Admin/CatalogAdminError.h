#pragma once

#include "Error.h"

// The catalog administration's own failures, in the domain "CatalogAdminService": 404 for a page that
// no definition manages, 422 for a rebuild that would save no section.
class CatalogAdminError : public Error {
public:
    static constexpr int notFound = 404;
    static constexpr int unprocessable = 422;

    CatalogAdminError(int code, QString description);

    QString localizedDescription() const override { return description_; }
    // The error's domain.
    QString typeName() const override { return QStringLiteral("CatalogAdminService"); }
    QString description() const override { return platformDescription(); }
    int code() const override { return code_; }

private:
    int code_;
    QString description_;
};
