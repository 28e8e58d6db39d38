#include "GalleryEventLog.h"

#include <cstdio>

void GalleryEventLog::report(const QString& line) const
{
    if (enabled_) {
        std::printf("%s\n", qPrintable(line));
        std::fflush(stdout);
    }
}
