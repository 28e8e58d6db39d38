#include "LibraryServices.h"

namespace {

LibraryServices& installed()
{
    static LibraryServices services;
    return services;
}

} // namespace

void LibraryServices::install(LibraryServices services)
{
    installed() = std::move(services);
}

const LibraryServices& LibraryServices::shared()
{
    return installed();
}
