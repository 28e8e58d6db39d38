#include "DebugWindow.h"

// The entry point of the diagnostics window's module (DebugWindowLoader).
extern "C" Q_DECL_EXPORT DebugWindow* createDebugWindow(DebugViewModel* viewModel)
{
    return new DebugWindow(std::unique_ptr<DebugViewModel>(viewModel));
}
