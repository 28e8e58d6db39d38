#include "ScreenParametersMonitor.h"

#include <QGuiApplication>
#include <QScreen>

ScreenParametersMonitor::ScreenParametersMonitor(QObject* parent) : QObject(parent)
{
    for (QScreen* screen : QGuiApplication::screens()) {
        follow(screen);
    }
    connect(qGuiApp, &QGuiApplication::screenAdded, this, [this](QScreen* screen) {
        follow(screen);
        emit screenParametersChanged();
    });
    connect(qGuiApp, &QGuiApplication::screenRemoved, this,
            &ScreenParametersMonitor::screenParametersChanged);
    connect(qGuiApp, &QGuiApplication::primaryScreenChanged, this,
            &ScreenParametersMonitor::screenParametersChanged);
}

ScreenParametersMonitor& ScreenParametersMonitor::shared()
{
    static ScreenParametersMonitor* const monitor = new ScreenParametersMonitor(qGuiApp);
    return *monitor;
}

void ScreenParametersMonitor::follow(QScreen* screen)
{
    connect(screen, &QScreen::geometryChanged, this, &ScreenParametersMonitor::screenParametersChanged);
}
