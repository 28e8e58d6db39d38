#pragma once

#include <QString>

// How a build was made; nothing reads it at run time.
enum class BuildConfiguration { _debug, _release };

// "-debug" for a debug build, empty text for a release build.
QString suffix(BuildConfiguration configuration);
