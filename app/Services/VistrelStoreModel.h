#pragma once

#include "ManagedObjectModel.h"

#include <memory>

// The main application's entities: Vistrel, Catalog, CatalogPage, CatalogSection with its sub-entity
// ShelfSection, Submission and User. A catalog's pages and a page's sections are deleted with it; the
// inverses are nullified.
std::shared_ptr<const ManagedObjectModel> vistrelStoreModel();
