#pragma once

#include "Alert.h"

#include <QCoroTask>
#include <QUrl>
#include <functional>

// The application's one way out to addresses: https and http pages open in the default browser, our own
// vistrel:// links go to the shell's link handling, and everything else, the system settings' scheme
// included, is refused and logged. A page that no browser takes is explained in an alert that offers
// to copy the address. Main thread.
class UrlOpener {
public:
    using Handler = std::function<void(const QUrl&)>;
    // Whether the desktop handed the address to a program.
    using Browser = std::function<bool(const QUrl&)>;
    using AlertRunner = std::function<QCoro::Task<int>(Alert)>;
    using Clipboard = std::function<void(const QString&)>;

    // The browser through the desktop's URL handling, the toolkit's alerts and the system clipboard; no
    // link handling until the shell sets it.
    static UrlOpener& shared();
    explicit UrlOpener(Browser browser, AlertRunner runAlert = {}, Clipboard clipboard = {});

    void setLinkHandler(Handler links) { links_ = std::move(links); }
    // Returns whether the address went anywhere.
    bool open(const QUrl& url) const;

    // Shows an existing local folder in the file manager; false for anything else.
    bool showFolder(const QString& path) const;

    static bool isWebPage(const QUrl& url);
    static bool isOwnLink(const QUrl& url);

    // What the user reads when no browser took `url`: its first button copies the address.
    static Alert noBrowserAlert(const QUrl& url);

private:
    QCoro::Task<> explainUnopened(const QUrl& url) const;

    Browser browser_;
    AlertRunner runAlert_;
    Clipboard clipboard_;
    Handler links_;
};
