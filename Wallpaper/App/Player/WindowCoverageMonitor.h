#pragma once

#include "Clock.h"

#include <QList>
#include <QObject>
#include <QRect>
#include <memory>

// Which screens are hidden behind other programs' windows: a fullscreen or maximised window on the
// current workspace that covers a screen hides it. Read from the window manager's EWMH properties
// (_NET_CLIENT_LIST_STACKING, each window's _NET_WM_STATE, _NET_WM_DESKTOP and geometry), polled, as a
// window's state changes come to its own window and not to the root.
class WindowCoverageMonitor : public QObject {
    Q_OBJECT
public:
    static constexpr qint64 pollMilliseconds = 1000;
    // The share of a screen a maximised window must cover: panels and docks keep a strip of it.
    static constexpr double maximisedCoverage = 0.85;
    static constexpr quint32 allDesktops = 0xFFFFFFFF;

    struct ClientWindow {
        QRect geometry;
        bool fullscreen = false;
        bool maximisedVertically = false;
        bool maximisedHorizontally = false;
        bool hidden = false;
        quint32 desktop = allDesktops;

        bool operator==(const ClientWindow&) const = default;
    };

    // The covering rule on plain values.
    static bool covers(const ClientWindow& window, const QRect& screen, quint32 currentDesktop);
    static bool isCovered(const QRect& screen, const QList<ClientWindow>& windows, quint32 currentDesktop);

    // Polls the X server of the application; covers nothing where there is none.
    explicit WindowCoverageMonitor(Clock& clock = Clock::system(), QObject* parent = nullptr);
    ~WindowCoverageMonitor() override;

    // The monitor of this process, made on first use.
    static WindowCoverageMonitor& shared();

    bool isCovered(const QRect& screen) const;
    // Reads the windows now, emitting changed() when they differ from the last reading.
    void refresh();

signals:
    void changed();

private:
    void schedulePoll();
    QList<ClientWindow> readWindows(quint32& currentDesktop) const;

    Clock& clock_;
    QList<ClientWindow> windows_;
    quint32 currentDesktop_ = 0;
    std::unique_ptr<ScheduledCall> poll_;
};
