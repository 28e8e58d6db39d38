#include "AlertPresenterUserAlerts.h"

#include "AlertPresenter.h"
#include "UrlOpener.h"

AlertPresenterUserAlerts::AlertPresenterUserAlerts(const UrlOpener& opener) : opener_(opener) {}

QCoro::Task<int> AlertPresenterUserAlerts::showAlert(Style style, const QString& message,
                                                     const QString& informativeText,
                                                     const QStringList& buttons)
{
    QCoro::Task<int> shown = AlertPresenter::shared()->run(Alert{style, message, informativeText, buttons});
    const int chosen = co_await shown;
    co_return chosen;
}

QCoro::Task<> AlertPresenterUserAlerts::showError(const QString& description)
{
    QCoro::Task<> shown = AlertPresenter::shared()->present(description);
    co_await shown;
}

void AlertPresenterUserAlerts::openExternal(const QUrl& url)
{
    if (UrlOpener::isWebPage(url)) {
        opener_.open(url);
    }
}
