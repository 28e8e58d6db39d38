#pragma once

#include <QAbstractNativeEventFilter>
#include <QPointer>
#include <QScreen>
#include <QWindow>

// The desktop-level window of one wallpaper player: borderless, click-through, below every ordinary
// window, on every workspace, never focused, covering exactly its screen. It draws nothing itself;
// the player's video renders into it.
//
// Where no window manager honours the desktop hints, the window keeps itself at the bottom of the
// stacking order: it lowers itself when it is mapped and whenever a top-level window is restacked
// above it.
class WallpaperWindow : public QWindow, public QAbstractNativeEventFilter {
    Q_OBJECT
public:
    // The window level and collection behaviour the window stands for (below ordinary windows, on all
    // workspaces, stationary, out of the window cycle).
    static constexpr qint64 level = -2147483624;
    static constexpr quint64 collectionBehavior = 593;

    explicit WallpaperWindow(QScreen* screen);
    ~WallpaperWindow() override;

    QScreen* assignedScreen() const { return assignedScreen_; }
    // Makes `screen` the window's screen and moves the window onto it.
    void assign(QScreen* screen);
    // Sets the window's frame to the assigned screen's frame when it differs.
    void updateFrame();

    // Formats a rectangle as "(x, y, width, height)".
    static QString frameText(const QRectF& frame);
    // The window lowers itself, as no window manager keeps it below; decided when it is mapped.
    bool keepsItselfAtBottom() const { return keepsItselfAtBottom_; }

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void applyDesktopHints();

    // Every wallpaper window of the process: one lowering itself never sets off the others.
    static QList<WallpaperWindow*>& windows();
    static bool isWallpaperWindow(WId window);

    QPointer<QScreen> assignedScreen_;
    QRect frame_;
    bool keepsItselfAtBottom_ = false;
};
