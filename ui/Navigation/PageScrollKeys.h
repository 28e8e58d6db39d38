#pragma once

#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>
#include <optional>

// The keyboard of a page scroller, attached to a Flickable as `PageScrollKeys`. With `enabled`, the keys a
// page moves by on the desktop move its content: Up and Down by a line, Page Up and Page Down (Shift+Space
// and Space) by the view's height less a line, Home and End to either end. A page scroller that comes into
// view in a window takes the keyboard focus, unless a text field holds it: the keys then act on the page
// shown without a click first.
class PageScrollKeys : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("PageScrollKeys is attached to Flickables")
    QML_ATTACHED(PageScrollKeys)
    Q_PROPERTY(bool enabled READ enabled WRITE setEnabled NOTIFY enabledChanged)

public:
    static constexpr qreal lineStep = 40;

    explicit PageScrollKeys(QObject* owner);
    static PageScrollKeys* qmlAttachedProperties(QObject* owner) { return new PageScrollKeys(owner); }

    bool enabled() const { return enabled_; }
    void setEnabled(bool enabled);

    // Where a key moves a view of `viewHeight` at `offset` over content that scrolls up to `maximumOffset`
    // (offsets from the content's top); none for a key that does not scroll.
    static std::optional<qreal> targetOffset(int key, Qt::KeyboardModifiers modifiers, qreal offset,
                                             qreal viewHeight, qreal maximumOffset);

signals:
    void enabledChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void takeFocusOnceSettled();
    void takeFocusIfShown();

    QPointer<QQuickItem> item_;
    bool enabled_ = false;
};
