#include "VistrelWindowController.h"

#include "AppLogger.h"
#include "AppSettings.h"
#include "Router.h"
#include "SettingsWrite.h"
#include "VistrelTitlebarScrollEdgeEffectFix.h"

#include <QGuiApplication>
#include <QScreen>
#include <algorithm>

VistrelWindowController::VistrelWindowController(Router& router, Preferences& settings, QQmlEngine* engine,
                                                 VistrelTitlebarScrollEdgeEffectFix* titlebarFix,
                                                 QObject* parent)
    : QObject(parent), router_(router), settings_(settings)
{
    VistrelTitlebarScrollEdgeEffectFix& fix =
        titlebarFix ? *titlebarFix : VistrelTitlebarScrollEdgeEffectFix::shared();
    fix.install();
    window_ = std::make_unique<VistrelWindow>(engine);
    window_->installTitlebarScrollEdgeRefresh(router_, fix);
    Toolbar::attach(*window_, &toolbar_);
    connect(window_.get(), &VistrelWindow::swiped, this, &VistrelWindowController::swipe);
    connect(window_.get(), &VistrelWindow::aboutToClose, this, &VistrelWindowController::saveWindowFrame);
    connect(qApp, &QCoreApplication::aboutToQuit, this, &VistrelWindowController::saveWindowFrame);
    connect(window_.get(), &QWindow::windowStateChanged, this, [this](Qt::WindowState state) {
        if (state != Qt::WindowMinimized) {
            shownStates_ = window_->windowStates() & ~Qt::WindowMinimized;
        }
    });
}

VistrelWindowController::~VistrelWindowController() = default;

void VistrelWindowController::showWindow()
{
    restoreWindowFrame();
    window_->show();
    window_->requestActivate();
}

void VistrelWindowController::bringForward()
{
    // Never show(): it means showNormal() here, which takes a maximised window back to its frame.
    if (window_->windowStates() & Qt::WindowMinimized) {
        window_->setWindowStates(shownStates_);
    }
    if (!window_->isVisible()) {
        window_->setVisible(true);
    }
    window_->raise();
    window_->requestActivate();
}

void VistrelWindowController::saveWindowFrame()
{
    if (!window_ || !window_->isVisible()) {
        return;
    }
    // The window is closing: a frame that cannot be written is logged, and the next launch places the stored
    // one.
    const QRectF frame(window_->geometry());
    SettingsWrite::attempt(QStringLiteral("VistrelWindowController: failed to store the window frame"),
                           nullptr, [&] { settings_.set(AppSettings::lastWindowFrame(), frame); });
}

void VistrelWindowController::restoreWindowFrame()
{
    QList<QRect> screens;
    for (const QScreen* screen : QGuiApplication::screens()) {
        screens.append(screen->geometry());
    }
    const QScreen* primary = QGuiApplication::primaryScreen();
    window_->setGeometry(placedFrame(settings_.get(AppSettings::lastWindowFrame()), screens,
                                     primary ? primary->availableGeometry() : QRect()));
}

QRect VistrelWindowController::placedFrame(const std::optional<QRectF>& stored, const QList<QRect>& screens,
                                           const QRect& primary)
{
    const QSize minimum = VistrelWindow::minimumFrameSize;
    if (!stored) {
        QRect frame(QPoint(), minimum);
        frame.moveCenter(primary.center());
        return frame;
    }
    QRect frame(stored->toRect().topLeft(), VistrelWindow::clampedSize(stored->toRect().size()));
    const bool onScreen = std::any_of(screens.begin(), screens.end(),
                                      [&](const QRect& screen) { return screen.intersects(frame); });
    if (!onScreen) {
        frame.moveCenter(primary.center());
        frame.moveTopLeft(
            QPoint(std::max(frame.left(), primary.left()), std::max(frame.top(), primary.top())));
    }
    return frame;
}

void VistrelWindowController::swipe(double deltaX)
{
    AppLogger::debug(QStringLiteral("[SwipeNav] swipe: deltaX=%1 routeDepth=%2")
                         .arg(deltaX)
                         .arg(router_.browserRoute().size()));
    if (deltaX >= 0) {
        return;
    }
    if (router_.pop()) {
        AppLogger::debug(QStringLiteral("[SwipeNav] going back"));
    } else {
        AppLogger::debug(QStringLiteral("[SwipeNav] already at root, ignoring"));
    }
}
