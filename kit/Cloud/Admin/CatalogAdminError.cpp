#include "CatalogAdminError.h"

CatalogAdminError::CatalogAdminError(int code, QString description)
    : code_(code), description_(std::move(description))
{
}
