#pragma once

// The QML modules the shell's window loads, linked in statically. Include from one file of each program.
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(Norvane_CorePlugin)
Q_IMPORT_QML_PLUGIN(Vistrel_AppPlugin)
Q_IMPORT_QML_PLUGIN(Vistrel_EditorPlugin)
Q_IMPORT_QML_PLUGIN(Vistrel_MediaPlugin)
Q_IMPORT_QML_PLUGIN(Vistrel_UIPlugin)
Q_IMPORT_QML_PLUGIN(Vistrel_ViewsPlugin)
Q_IMPORT_QML_PLUGIN(Vistrel_DiscoverHeroPlugin)
Q_IMPORT_QML_PLUGIN(Norvane_ProductPlugin)
