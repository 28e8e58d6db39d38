#include "AlertPresenter.h"

#include "Error.h"

#include <QCoroSignal>
#include <QGuiApplication>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QWindow>

namespace {

const QString hostSource = QStringLiteral("qrc:/qt/qml/Norvane/Core/AlertHost.qml");

} // namespace

AlertPresenter::AlertPresenter(QObject* parent) : QObject(parent) {}

AlertPresenter* AlertPresenter::shared()
{
    static AlertPresenter* const presenter = new AlertPresenter(qApp);
    return presenter;
}

AlertPresenter* AlertPresenter::create(QQmlEngine*, QJSEngine*)
{
    AlertPresenter* presenter = shared();
    QJSEngine::setObjectOwnership(presenter, QJSEngine::CppOwnership);
    return presenter;
}

QString AlertPresenter::message(const std::exception& error)
{
    if (const auto* known = dynamic_cast<const Error*>(&error)) {
        return known->localizedDescription();
    }
    return QString::fromUtf8(error.what());
}

QCoro::Task<void> AlertPresenter::present(const std::exception& error)
{
    return shared()->present(message(error));
}

QCoro::Task<void> AlertPresenter::present(const QString& message)
{
    Alert alert;
    alert.messageText = message;
    QCoro::Task<int> shown = run(std::move(alert));
    co_await shown;
}

QCoro::Task<int> AlertPresenter::run(Alert alert)
{
    const QVariantMap shown = alert.toVariantMap();
    const int alertId = nextAlert_++;
    while (showing_) {
        auto previous = qCoro(this, &AlertPresenter::dismissed);
        co_await previous;
    }
    showing_ = true;
    std::unique_ptr<QQuickView> ownWindow;
    QPointer<QQuickItem> target = host();
    if (!target) {
        ownWindow = makeWindow();
        target = qobject_cast<QQuickItem*>(ownWindow->rootObject());
    }
    int chosen = 0;
    if (target &&
        QMetaObject::invokeMethod(target, "show", Q_ARG(QVariant, alertId), Q_ARG(QVariant, shown))) {
        for (int done = -1; done != alertId;) {
            auto dismissal = qCoro(this, &AlertPresenter::dismissed);
            std::tie(done, chosen) = co_await dismissal;
        }
    }
    showing_ = false;
    // The dismissal may come from inside the window's own handlers: it goes once they have returned.
    if (ownWindow) {
        ownWindow.release()->deleteLater();
    }
    // Wakes the next alert in line.
    emit dismissed(-1, 0);
    co_return chosen;
}

void AlertPresenter::attach(QQuickItem* host)
{
    hosts_.removeAll(nullptr);
    hosts_.removeAll(host);
    hosts_.append(host);
}

void AlertPresenter::detach(QQuickItem* host)
{
    hosts_.removeAll(host);
    hosts_.removeAll(nullptr);
}

void AlertPresenter::dismiss(int alertId, int button)
{
    emit dismissed(alertId, button);
}

QQuickItem* AlertPresenter::host() const
{
    QWindow* focus = QGuiApplication::focusWindow();
    QQuickItem* shown = nullptr;
    for (const QPointer<QQuickItem>& host : hosts_) {
        if (!host || !host->window() || !host->window()->isVisible()) {
            continue;
        }
        if (host->window() == focus) {
            return host;
        }
        shown = host;
    }
    return shown;
}

std::unique_ptr<QQuickView> AlertPresenter::makeWindow() const
{
    auto window = std::make_unique<QQuickView>();
    window->engine()->addImportPath(QStringLiteral("qrc:/qt/qml"));
    window->setResizeMode(QQuickView::SizeRootObjectToView);
    window->setSource(QUrl(hostSource));
    window->resize(420, 220);
    window->setTitle(QGuiApplication::applicationDisplayName());
    window->show();
    return window;
}
