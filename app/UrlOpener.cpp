#include "UrlOpener.h"

#include "AppLogger.h"

#include <QDesktopServices>
#include <QFileInfo>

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

bool UrlOpener::showFolder(const QString& path) const
{
    if (!QFileInfo(path).isDir() || !browser_) {
        AppLogger::warning(QStringLiteral("Refused to show ") + path);
        return false;
    }
    // The desktop's URL handling opens a folder in the file manager.
    browser_(QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()));
    return true;
}
