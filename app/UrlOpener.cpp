#include "UrlOpener.h"

#include "AppLogger.h"

#include <QDesktopServices>

UrlOpener& UrlOpener::shared()
{
    static UrlOpener opener([](const QUrl& url) { QDesktopServices::openUrl(url); });
    return opener;
}

UrlOpener::UrlOpener(Handler browser) : browser_(std::move(browser)) {}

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

bool UrlOpener::open(const QUrl& url) const
{
    if (isWebPage(url) && browser_) {
        browser_(url);
        return true;
    }
    if (isOwnLink(url) && links_) {
        links_(url);
        return true;
    }
    AppLogger::warning(QStringLiteral("Refused to open ") + url.toString());
    return false;
}
