#pragma once

#include "LibraryItem.h"
#include "SortOption.h"

#include <QList>

// The Library grid's sort menu: "Newest", "Oldest", "Title", "Type", "Size". Every option is a strict
// weak order: under the two date options remote items come after local ones, and a local item without
// an insertion date counts as the distant past.
const QList<SortOption<LibraryItem>>& librarySortOptions();
