#include "NavigationItem.h"

#include "MainQueue.h"

NavigationItem::NavigationItem(QObject* parent) : QObject(parent)
{
    scheduleLabel();
}

void NavigationItem::scheduleLabel()
{
    const std::optional<QString> title = title_;
    deliverLater(*this, [this, title] {
        const NavigationItemLabel next{title, index_};
        if (label_ != next) {
            label_ = next;
            emit labelChanged();
        }
    });
}

void NavigationItem::setTitle(const std::optional<QString>& title)
{
    title_ = title;
    emit titleChanged();
    scheduleLabel();
}

void NavigationItem::setIndex(std::optional<int> index)
{
    index_ = index;
    emit indexChanged();
    scheduleLabel();
}

void NavigationItem::setBackAction(std::function<void()> action)
{
    const bool had = bool(backAction_);
    backAction_ = std::move(action);
    if (had != bool(backAction_)) {
        emit backActionChanged();
    }
}

void NavigationItem::back()
{
    if (backAction_) {
        const std::function<void()> action = backAction_;
        action();
    }
}

void NavigationItem::setHidden(bool hidden)
{
    if (isHidden_ != hidden) {
        isHidden_ = hidden;
        emit isHiddenChanged();
    }
}

void NavigationItem::setTransitionDirection(Edge edge)
{
    if (transitionDirection_ != edge) {
        transitionDirection_ = edge;
        emit transitionDirectionChanged();
    }
}
