#pragma once

#include "AnyRoute.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QString>
#include <QUrl>
#include <gtest/gtest.h>

// Presenter tests show routes named by colours as plain pages of that colour, drawn on the GUI thread
// when grabbed (the basic render loop).
inline AnyRoute colour(const char* name)
{
    return AnyRoute::of(QString::fromLatin1(name));
}

inline void loadColourPage(QQmlEngine& engine, QQmlComponent& page)
{
    qputenv("QSG_RENDER_LOOP", "basic");
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    page.setData(R"(
        import QtQuick
        Rectangle { property var route; color: route ? route.value : "gray" }
    )",
                 QUrl::fromLocalFile("/virtual/ColourPage.qml"));
    ASSERT_TRUE(page.isReady()) << page.errorString().toStdString();
}
