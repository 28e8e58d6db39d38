#pragma once

#include <QUrl>
#include <functional>

// The application's one way out to addresses: https and http pages open in the default browser, our own
// vistrel:// links go to the shell's link handling, and everything else, the system settings' scheme
// included, is refused and logged. Main thread.
class UrlOpener {
public:
    using Handler = std::function<void(const QUrl&)>;

    // The browser through the desktop's URL handling; no link handling until the shell sets it.
    static UrlOpener& shared();
    explicit UrlOpener(Handler browser);

    void setLinkHandler(Handler links) { links_ = std::move(links); }
    // Returns whether the address went anywhere.
    bool open(const QUrl& url) const;

    // Shows an existing local folder in the file manager; false for anything else.
    bool showFolder(const QString& path) const;

    static bool isWebPage(const QUrl& url);
    static bool isOwnLink(const QUrl& url);

private:
    Handler browser_;
    Handler links_;
};
