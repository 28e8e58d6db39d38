#include "LibrarySection.h"

QString toRaw(LibrarySection section)
{
    return section == LibrarySection::all ? QStringLiteral("All") : QStringLiteral("Favorites");
}
