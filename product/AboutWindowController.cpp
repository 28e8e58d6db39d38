/*
 * Owns the About window with the QML engine behind it, and forwards addresses and window moves to
 * functions that can be replaced. Engine and window are made together by showAbout() and dropped
 * together by closeWindow(), also when the application is about to quit.
 */
#include "AboutWindowController.h"

#include "AboutWindow.h"
#include "AppLogger.h"

#include <QCoreApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>

AboutWindowController& AboutWindowController::shared()
{
    // Never destroyed: a window must not outlive the application object, so the window goes when the
    // application quits and the controller stays.
    static auto* controller = new AboutWindowController;
    return *controller;
}

AboutWindowController::AboutWindowController()
    : systemMove_([](QWindow& window) { return window.startSystemMove(); })
{
    // Needs the application object, so shared() must not be called before it exists.
    connect(qApp, &QCoreApplication::aboutToQuit, this, &AboutWindowController::closeWindow);
}

void AboutWindowController::closeWindow()
{
    // The window goes first, because its content was created by the engine.
    window_.reset();
    engine_.reset();
}

AboutWindowController::~AboutWindowController() = default;

QUrl AboutWindowController::websiteUrl()
{
    return QUrl(QStringLiteral(VISTREL_WEBSITE_URL));
}

void AboutWindowController::openUrl(const QUrl& url) const
{
    if (!opener_) {
        AppLogger::warning(QStringLiteral("No opener for ") + url.toString());
        return;
    }
    opener_(url);
}

bool AboutWindowController::startSystemMove(QWindow& window) const
{
    return systemMove_(window);
}

void AboutWindowController::showAbout()
{
    // A test of the engine is enough, as both members are set and reset together.
    if (!engine_) {
        engine_ = std::make_unique<QQmlEngine>();
        engine_->addImportPath(QStringLiteral("qrc:/qt/qml"));
        window_ = std::make_unique<AboutWindow>(Qt::WindowCloseButtonHint, QString());
    }
    QQmlComponent component(engine_.get(), QUrl(QStringLiteral("qrc:/qt/qml/Norvane/Product/AboutView.qml")));
    if (!window_->setContent(component)) {
        return;
    }
    window_->showCentred();
}
