#pragma once

#include <QPointer>
#include <QScreen>
#include <QWindow>

// The desktop-level window of one wallpaper player: borderless, click-through, below every ordinary
// window, on every workspace, never focused, covering exactly its screen. It draws nothing itself;
// the player's video renders into it.
class WallpaperWindow : public QWindow {
    Q_OBJECT
public:
    // The window level and collection behaviour the window stands for (below ordinary windows, on all
    // workspaces, stationary, out of the window cycle).
    static constexpr qint64 level = -2147483624;
    static constexpr quint64 collectionBehavior = 593;

    explicit WallpaperWindow(QScreen* screen);

    QScreen* assignedScreen() const { return assignedScreen_; }
    // Makes `screen` the window's screen and moves the window onto it.
    void assign(QScreen* screen);
    // Sets the window's frame to the assigned screen's frame when it differs.
    void updateFrame();

    // Formats a rectangle as "(x, y, width, height)".
    static QString frameText(const QRectF& frame);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void applyDesktopHints();

    QPointer<QScreen> assignedScreen_;
    QRect frame_;
};
