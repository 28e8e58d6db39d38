#pragma once

#include "DebugViewModel.h"

#include <QString>
#include <memory>

class DebugWindow;

// Opens the diagnostics window from its module in the agent's bundle ("Contents/PlugIns"), so that an
// agent never asked for the window never loads Qt Quick. Null, with an error logged, when the module
// cannot be loaded.
class DebugWindowLoader {
public:
    static constexpr char moduleName[] = "DebugWindow.so";

    static std::unique_ptr<DebugWindow> load(const QString& bundlePath, DebugViewModel::Services services);
};
