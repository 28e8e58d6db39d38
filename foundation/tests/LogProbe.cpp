// Writes its one argument as an info line through the foundation logger, as every program does.
#include "AppLogger.h"

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fputs("usage: LogProbe <message>\n", stderr);
        return 2;
    }
    AppLogger::info(QString::fromUtf8(argv[1]));
    return 0;
}
