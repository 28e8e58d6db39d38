#pragma once

#include "LibraryItem.h"

#include <QObject>
#include <QPointer>
#include <QWindow>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <limits>
#include <optional>

class QKeyEvent;

// Whether the Quick Look panel is open and which item it shows, and the key monitor of the Library
// page: Space toggles the panel, Escape closes it, the arrow keys move the selection. The monitor is an
// application event filter that takes only key presses sent to the page's window while no modal window
// or popup is open and no text field has focus; what it takes it acts on in a later turn. Main thread.
class LibraryQuickLookState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the Library page")
    Q_PROPERTY(bool isOpen READ isOpen NOTIFY itemChanged)
    Q_PROPERTY(QString itemId READ itemId NOTIFY itemChanged)
    Q_PROPERTY(QString scrollTargetId READ scrollTargetId WRITE setScrollTargetId NOTIFY scrollTargetIdChanged)

public:
    // A step and whether Shift is held.
    using Navigate = std::function<void(qint64, bool)>;
    static constexpr qint64 rowDown = std::numeric_limits<qint64>::max();
    static constexpr qint64 rowUp = std::numeric_limits<qint64>::min();

    using QObject::QObject;
    ~LibraryQuickLookState() override;

    const std::optional<LibraryItem>& item() const { return item_; }
    bool isOpen() const { return item_.has_value(); }
    QString itemId() const { return item_ ? item_->id() : QString(); }
    void setItem(std::optional<LibraryItem> item);
    // Closes the panel (the view animates it with the page's spring).
    Q_INVOKABLE void close() { setItem(std::nullopt); }

    QString scrollTargetId() const { return scrollTargetId_; }
    void setScrollTargetId(const QString& id);

    void setSelectedItem(std::optional<LibraryItem> item) { selectedItem_ = std::move(item); }
    const std::optional<LibraryItem>& selectedItem() const { return selectedItem_; }
    void setOnNavigate(Navigate navigate) { onNavigate_ = std::move(navigate); }
    bool hasNavigation() const { return bool(onNavigate_); }

    // The window whose keys the monitor takes.
    void setWindow(QWindow* window) { window_ = window; }
    void installKeyMonitor();
    void removeKeyMonitor();
    bool isMonitorInstalled() const { return monitorInstalled_; }

    // True when the key is taken.
    bool handleKeyDown(const QKeyEvent& event);

    // The monitor: a key press sent to the window, when it takes it.
    bool eventFilter(QObject* watched, QEvent* event) override;

signals:
    void itemChanged();
    void scrollTargetIdChanged();

private:
    void toggle();
    // Whether keys for the window may be taken now: no modal window, no open popup.
    bool windowTakesKeys() const;
    static bool textHasFocus();

    std::optional<LibraryItem> item_;
    QString scrollTargetId_;
    std::optional<LibraryItem> selectedItem_;
    Navigate onNavigate_;
    QPointer<QWindow> window_;
    bool monitorInstalled_ = false;
};
