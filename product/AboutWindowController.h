#pragma once

#include <QObject>
#include <QUrl>
#include <functional>
#include <memory>

class AboutWindow;
class QQmlEngine;
class QWindow;

// The About window's one controller, made on first use and kept for the life of the process. It owns
// the window (empty title, close button only) and the way out to addresses: the shell hands it its URL
// opener, through which "Visit Website" and the acknowledgements' links go. Main thread.
class AboutWindowController : public QObject {
    Q_OBJECT

public:
    using UrlOpener = std::function<void(const QUrl&)>;
    // Hands a press on the window's background to the window manager; true when it took it.
    using SystemMove = std::function<bool(QWindow&)>;

    static AboutWindowController& shared();
    ~AboutWindowController() override;

    void setUrlOpener(UrlOpener opener) { opener_ = std::move(opener); }
    // Passes `url` to the opener; without one it is logged and dropped.
    void openUrl(const QUrl& url) const;
    static QUrl websiteUrl();

    void setSystemMove(SystemMove move) { systemMove_ = std::move(move); }
    bool startSystemMove(QWindow& window) const;

    // Nothing until the first showAbout().
    AboutWindow* window() const { return window_.get(); }

public slots:
    // A new AboutView as the window's root (every showing starts from fresh state), centred and shown.
    void showAbout();

    // Destroys the window and its engine; the next showAbout() makes them again.
    void closeWindow();

private:
    AboutWindowController();

    std::unique_ptr<QQmlEngine> engine_;
    std::unique_ptr<AboutWindow> window_;
    UrlOpener opener_;
    SystemMove systemMove_;
};
