#include "HeifImageFormat.h"

#include <QtPlugin>

// Emitted by moc for the statically built HeifImagePlugin.
extern const QStaticPlugin qt_static_plugin_HeifImagePlugin();

void HeifImageFormat::registerPlugin()
{
    static const bool registered = [] {
        qRegisterStaticPluginFunction(qt_static_plugin_HeifImagePlugin());
        return true;
    }();
    (void)registered;
}
