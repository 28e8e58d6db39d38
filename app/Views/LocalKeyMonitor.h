#pragma once

#include <QObject>
#include <functional>

class QKeyEvent;
class QWindow;

// Sees every key press of the application's windows before the window delivers it to its items. The
// handler answers true to swallow the event. Installing twice leaves one filter; destroying the monitor
// removes it.
class LocalKeyMonitor : public QObject {
    Q_OBJECT

public:
    using Handler = std::function<bool(QKeyEvent& event, QWindow& window)>;

    explicit LocalKeyMonitor(Handler handler, QObject* parent = nullptr);

    void install();
    void remove();
    bool isInstalled() const { return installed_; }

    // Whether the focused object is a text input taking typed keys.
    static bool textInputHasFocus();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Handler handler_;
    bool installed_ = false;
};
