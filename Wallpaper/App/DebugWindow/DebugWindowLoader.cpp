#include "DebugWindowLoader.h"

#include "AppLogger.h"
#include "DebugWindow.h"

#include <QLibrary>

std::unique_ptr<DebugWindow> DebugWindowLoader::load(const QString& bundlePath,
                                                     DebugViewModel::Services services)
{
    // Stays loaded for the life of the process: the window's code is in it.
    QLibrary module(bundlePath + QStringLiteral("/Contents/PlugIns/") + QString::fromLatin1(moduleName));
    using Create = DebugWindow* (*)(DebugViewModel*);
    const auto create = reinterpret_cast<Create>(module.resolve("createDebugWindow"));
    if (!create) {
        AppLogger::error(QStringLiteral("Could not open the diagnostics window: ") + module.errorString());
        return nullptr;
    }
    return std::unique_ptr<DebugWindow>(create(new DebugViewModel(std::move(services))));
}
