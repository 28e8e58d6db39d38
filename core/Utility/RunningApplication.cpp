#include "RunningApplication.h"

bool RunningApplication::operator==(const RunningApplication& other) const
{
    return pid == other.pid && startTime == other.startTime && bundleIdentifier == other.bundleIdentifier &&
           bundleUrl == other.bundleUrl && executablePath == other.executablePath &&
           isTerminated == other.isTerminated;
}
