/*
 * Turns key presses on the attached item into a new contentY. While enabled, an event filter reads
 * the item's geometry by property name, has targetOffset() work out the goal and writes it back.
 * Separately, a change of visibility, window or enabled state queues an attempt to take the focus,
 * because key presses go to the item that has it.
 */
#include "PageScrollKeys.h"

#include <QKeyEvent>
#include <QQuickWindow>
#include <algorithm>

namespace {

// A text field keeps its keys: Space, Home and End are its own there.
bool isTextEditor(const QQuickItem* item)
{
    // Matched by class name, as these C++ classes are not public; inherits() also accepts types
    // derived from them.
    return item && (item->inherits("QQuickTextInput") || item->inherits("QQuickTextEdit"));
}

} // namespace

// For an owner that is not an Item, item_ stays null and neither the filter nor the focus code
// does anything.
PageScrollKeys::PageScrollKeys(QObject* owner) : QObject(owner), item_(qobject_cast<QQuickItem*>(owner))
{
    if (item_) {
        connect(item_, &QQuickItem::visibleChanged, this, &PageScrollKeys::takeFocusOnceSettled);
        connect(item_, &QQuickItem::windowChanged, this, &PageScrollKeys::takeFocusOnceSettled);
    }
}

void PageScrollKeys::setEnabled(bool enabled)
{
    if (enabled_ == enabled) {
        return;
    }
    enabled_ = enabled;
    if (item_) {
        if (enabled) {
            item_->installEventFilter(this);
        } else {
            item_->removeEventFilter(this);
        }
    }
    emit enabledChanged();
    takeFocusOnceSettled();
}

std::optional<qreal> PageScrollKeys::targetOffset(int key, Qt::KeyboardModifiers modifiers, qreal offset,
                                                  qreal viewHeight, qreal maximumOffset)
{
    // A view 600 high pages by 560; one 60 high pages by 40, not 20, so a page is never less than
    // a line.
    const qreal page = std::max(lineStep, viewHeight - lineStep);
    const bool shift = modifiers & Qt::ShiftModifier;
    qreal target = offset;
    switch (key) {
    case Qt::Key_Down:
        target = offset + lineStep;
        break;
    case Qt::Key_Up:
        target = offset - lineStep;
        break;
    case Qt::Key_PageDown:
        target = offset + page;
        break;
    case Qt::Key_PageUp:
        target = offset - page;
        break;
    case Qt::Key_Space:
        target = shift ? offset - page : offset + page;
        break;
    case Qt::Key_Home:
        target = 0;
        break;
    case Qt::Key_End:
        target = maximumOffset;
        break;
    default:
        return std::nullopt;
    }
    // Content shorter than the view gives a negative maximum, which is raised to 0 because
    // std::clamp needs ordered bounds. Down from 990 with a maximum of 1000 stops at 1000.
    return std::clamp(target, 0.0, std::max(0.0, maximumOffset));
}

bool PageScrollKeys::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != item_ || event->type() != QEvent::KeyPress || !enabled_) {
        return false;
    }
    const auto* key = static_cast<QKeyEvent*>(event);
    // Keys with Control or Alt are the window's shortcuts.
    if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) {
        return false;
    }
    // The contentY at which the content's top, margin included, meets the view. With originY 0 and
    // a top margin of 20 it is -20, so a contentY of -20 counts as offset 0.
    const qreal top = item_->property("originY").toReal() - item_->property("topMargin").toReal();
    const qreal extent = item_->property("contentHeight").toReal() + item_->property("topMargin").toReal() +
                         item_->property("bottomMargin").toReal();
    const qreal offset = item_->property("contentY").toReal() - top;
    const std::optional<qreal> target =
        targetOffset(key->key(), key->modifiers(), offset, item_->height(), extent - item_->height());
    if (!target) {
        return false;
    }
    // A flick still running would carry on moving the content away from the new position.
    QMetaObject::invokeMethod(item_, "cancelFlick");
    item_->setProperty("contentY", *target + top);
    event->accept();
    return true;
}

void PageScrollKeys::takeFocusOnceSettled()
{
    if (!enabled_ || !item_ || !item_->window()) {
        return;
    }
    // Not inside the change that showed the scroller: focus taken while it is being reparented is undone
    // by the reparenting, and the window's focus stays on the item after it is deleted. The call goes with
    // this object, which goes with the item.
    QPointer<QQuickWindow> window = item_->window();
    QMetaObject::invokeMethod(
        this,
        [this, window] {
            // The item may have changed windows while the call was queued.
            if (window && item_ && item_->window() == window) {
                takeFocusIfShown();
            }
        },
        Qt::QueuedConnection);
}

void PageScrollKeys::takeFocusIfShown()
{
    if (!enabled_ || !item_ || !item_->isVisible() || !item_->window()) {
        return;
    }
    if (isTextEditor(item_->window()->activeFocusItem())) {
        return;
    }
    item_->forceActiveFocus(Qt::OtherFocusReason);
}
