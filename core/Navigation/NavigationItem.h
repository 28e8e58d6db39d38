#pragma once

#include "NavigationItemLabel.h"

#include <QObject>
#include <QVariant>
#include <functional>
#include <optional>

// The title, position, back action, hidden flag and transition direction of a presenter's visible
// page, as its navigation view shows them.
class NavigationItem : public QObject {
    Q_OBJECT
    Q_PROPERTY(QVariant title READ titleValue NOTIFY titleChanged)
    Q_PROPERTY(QVariant index READ indexValue NOTIFY indexChanged)
    Q_PROPERTY(bool hasBackAction READ hasBackAction NOTIFY backActionChanged)
    Q_PROPERTY(bool isHidden READ isHidden WRITE setHidden NOTIFY isHiddenChanged)
    Q_PROPERTY(Edge transitionDirection READ transitionDirection NOTIFY transitionDirectionChanged)
    Q_PROPERTY(bool entersFromTrailing READ entersFromTrailing NOTIFY transitionDirectionChanged)
    Q_PROPERTY(NavigationItemLabel label READ label NOTIFY labelChanged)
    Q_PROPERTY(bool hasLabel READ hasLabel NOTIFY labelChanged)
public:
    enum class Edge { top, leading, bottom, trailing };
    Q_ENUM(Edge)

    explicit NavigationItem(QObject* parent = nullptr);

    std::optional<QString> title() const { return title_; }
    void setTitle(const std::optional<QString>& title);
    std::optional<int> index() const { return index_; }
    void setIndex(std::optional<int> index);
    bool hasBackAction() const { return bool(backAction_); }
    void setBackAction(std::function<void()> action);
    Q_INVOKABLE void back();
    bool isHidden() const { return isHidden_; }
    void setHidden(bool hidden);
    Edge transitionDirection() const { return transitionDirection_; }
    void setTransitionDirection(Edge edge);
    bool entersFromTrailing() const { return transitionDirection_ == Edge::trailing; }

    // Follows title and index a turn of the event loop late, with the index as it is by then; absent
    // until the first update has run.
    NavigationItemLabel label() const { return label_.value_or(NavigationItemLabel()); }
    bool hasLabel() const { return label_.has_value(); }

    QVariant titleValue() const { return title_ ? QVariant(*title_) : QVariant(); }
    QVariant indexValue() const { return index_ ? QVariant(*index_) : QVariant(); }

signals:
    void titleChanged();
    void indexChanged();
    void backActionChanged();
    void isHiddenChanged();
    void transitionDirectionChanged();
    void labelChanged();

private:
    void scheduleLabel();

    std::optional<QString> title_;
    std::optional<int> index_;
    std::function<void()> backAction_;
    bool isHidden_ = false;
    Edge transitionDirection_ = Edge::trailing;
    std::optional<NavigationItemLabel> label_;
};
