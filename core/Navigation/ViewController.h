#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QSizeF>
#include <QString>
#include <optional>

// The controller of one piece of content: its item is made by loadView() on first read. Controllers
// form a tree; embed() makes a child's item fill a container item of its parent.
class ViewController : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString title READ title WRITE setTitle NOTIFY titleChanged)
    Q_PROPERTY(QSizeF preferredContentSize READ preferredContentSize WRITE setPreferredContentSize NOTIFY
                   preferredContentSizeChanged)
public:
    enum class Ordering { above, below };

    explicit ViewController(QObject* parent = nullptr);
    ~ViewController() override;

    QString title() const { return title_; }
    void setTitle(const QString& title);
    QSizeF preferredContentSize() const { return preferredContentSize_; }
    void setPreferredContentSize(const QSizeF& size);

    QQuickItem* item();
    bool isViewLoaded() const { return bool(item_); }

    ViewController* parentController() const { return parent_.data(); }
    QList<ViewController*> children() const;

    // Adds `child` and its item to `container` (this controller's item when null), above or below
    // `sibling`, pinned to the container's edges. Nothing when `child` is this controller's already.
    void embed(ViewController& child, QQuickItem* container = nullptr, Ordering ordering = Ordering::above,
               QQuickItem* sibling = nullptr);
    void addChild(ViewController& child);
    // Takes the item out of its parent item and the controller out of its parent; nothing without one.
    void removeFromParentIfNeeded();

signals:
    void titleChanged();
    void preferredContentSizeChanged();

protected:
    // Makes the item; an empty one unless a subclass shows something.
    virtual QQuickItem* loadView();

private:
    QString title_;
    QSizeF preferredContentSize_;
    QPointer<QQuickItem> item_;
    QPointer<ViewController> parent_;
    QList<QPointer<ViewController>> children_;
};
