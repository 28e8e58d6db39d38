#include "UrlOpener.h"

#include "AlertPresenter.h"
#include "AppLogger.h"

#include <QClipboard>
#include <QDesktopServices>
#include <QFileInfo>
#include <QGuiApplication>

UrlOpener& UrlOpener::shared()
{
    static UrlOpener opener([](const QUrl& url) { return QDesktopServices::openUrl(url); },
                            [](Alert alert) { return AlertPresenter::shared()->run(std::move(alert)); },
                            [](const QString& text) { QGuiApplication::clipboard()->setText(text); });
    return opener;
}

UrlOpener::UrlOpener(Browser browser, AlertRunner runAlert, Clipboard clipboard)
    : browser_(std::move(browser)), runAlert_(std::move(runAlert)), clipboard_(std::move(clipboard))
{
}

bool UrlOpener::isWebPage(const QUrl& url)
{
    return url.isValid() &&
           (url.scheme() == QLatin1String("https") || url.scheme() == QLatin1String("http")) &&
           !url.host().isEmpty();
}

bool UrlOpener::isOwnLink(const QUrl& url)
{
    return url.isValid() && url.scheme() == QLatin1String("vistrel");
}

Alert UrlOpener::noBrowserAlert(const QUrl& url)
{
    Alert alert;
    alert.style = Alert::Style::warning;
    alert.messageText = QStringLiteral("Couldn't Open the Link");
    alert.informativeText = QStringLiteral("No web browser was found to open %1. Copy the link and open it "
                                           "in a browser yourself.")
                                .arg(url.toString());
    alert.buttons = {QStringLiteral("Copy Link"), QStringLiteral("OK")};
    return alert;
}

QCoro::Task<> UrlOpener::explainUnopened(const QUrl& url) const
{
    const QUrl address = url;
    const Clipboard clipboard = clipboard_;
    QCoro::Task<int> shown = runAlert_(noBrowserAlert(address));
    const int button = co_await shown;
    if (button == 0 && clipboard) {
        clipboard(address.toString());
    }
}

bool UrlOpener::open(const QUrl& url) const
{
    if (isWebPage(url) && browser_) {
        if (browser_(url)) {
            return true;
        }
        AppLogger::warning(QStringLiteral("No web browser opened ") + url.toString());
        if (runAlert_) {
            explainUnopened(url);
        }
        return false;
    }
    if (isOwnLink(url) && links_) {
        links_(url);
        return true;
    }
    AppLogger::warning(QStringLiteral("Refused to open ") + url.toString());
    return false;
}

bool UrlOpener::showFolder(const QString& path) const
{
    if (!QFileInfo(path).isDir() || !browser_) {
        AppLogger::warning(QStringLiteral("Refused to show ") + path);
        return false;
    }
    // The desktop's URL handling opens a folder in the file manager.
    return browser_(QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()));
}
