#pragma once

#include "LocalKeyMonitor.h"

#include <QObject>
#include <functional>

// Turns the up and down arrows of any of the application's windows into a move of -1 or +1, outside text
// editing: a focused text input keeps its arrows. The arrow is swallowed, and `onNavigate` runs on a
// later turn of the event loop, when it is set by then. Installing twice leaves one monitor.
class PlaylistKeyHandler : public QObject {
    Q_OBJECT

public:
    explicit PlaylistKeyHandler(QObject* parent = nullptr);

    std::function<void(int delta)> onNavigate;

    void install() { monitor_.install(); }
    void remove() { monitor_.remove(); }
    bool isInstalled() const { return monitor_.isInstalled(); }

private:
    bool handle(const QKeyEvent& event);

    LocalKeyMonitor monitor_;
};
