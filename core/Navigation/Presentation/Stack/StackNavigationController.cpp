#include "StackNavigationController.h"

#include "MainQueue.h"
#include "NavigationAttached.h"
#include "TimingCurves.h"
#include "Toolbar.h"

#include <QParallelAnimationGroup>
#include <QQuickWindow>

namespace {

const QString moduleFolder = QStringLiteral("qrc:/qt/qml/Norvane/Core/");

} // namespace

StackNavigationController::StackNavigationController(RootStackNavigator& navigator, NavigationRouter& router,
                                                     QQmlEngine& engine, QObject* parent)
    : ViewController(parent), navigator_(&navigator), router_(&router), engine_(&engine),
      navigationItem_(new NavigationItem(this)),
      pageComponent_(new QQmlComponent(&engine, QUrl(moduleFolder + "StackPage.qml"), this)),
      navigationItemViewComponent_(
          new QQmlComponent(&engine, QUrl(moduleFolder + "NavigationItemView.qml"), this))
{
    QPointer<StackNavigationController> guarded(this);
    auto first = std::make_shared<bool>(true);
    routesSubscription_ = navigator.routesPublisher().sink([guarded, first](const QList<AnyRoute>& routes) {
        if (std::exchange(*first, false) || !guarded) {
            return;
        }
        StackNavigationController* controller = guarded.data();
        deliverLater(*controller, [controller, routes] { controller->applyRoutes(routes); });
    });
    QQuickItem* view = item();
    connect(view, &QQuickItem::windowChanged, this, [this](QQuickWindow* window) {
        if (window) {
            deliverLater(*this, [this] { attachNavigationItemToToolbar(); });
        }
    });
    const auto resizePages = [this] {
        for (StackPageController* page : std::as_const(pages_)) {
            pinSize(*page->item());
        }
    };
    connect(view, &QQuickItem::widthChanged, this, resizePages);
    connect(view, &QQuickItem::heightChanged, this, resizePages);
    applyRoutes(navigator.routes());
}

QQuickItem* StackNavigationController::loadView()
{
    QQmlComponent component(engine_, QUrl(moduleFolder + "StackNavigationView.qml"));
    auto* view = qobject_cast<QQuickItem*>(component.create());
    if (!view) {
        view = new QQuickItem();
        view->setClip(true);
    }
    NavigationAttached* environment = NavigationAttached::of(view);
    environment->setRouter(router_);
    environment->setNavigationItem(navigationItem_);
    return view;
}

RootStackNavigator* StackNavigationController::stackNavigator(const ViewController& controller)
{
    const auto* page = qobject_cast<const StackPageController*>(controller.parentController());
    StackNavigationController* stack = page ? page->navigationController() : nullptr;
    return stack ? stack->navigator_.data() : nullptr;
}

void StackNavigationController::pinSize(QQuickItem& page)
{
    page.setSize(item()->size());
    page.setY(0);
}

void StackNavigationController::applyRoutes(const QList<AnyRoute>& routes)
{
    const qint64 id = ++animationID_;
    const QList<StackPageController*> old = pages_;
    StackPageController* oldTop = old.isEmpty() ? nullptr : old.last();
    const QList<StackPageController*> next = makePages(routes);
    const bool isPush = old.size() < next.size();

    if (next.isEmpty()) {
        detachPagesExcept(nullptr);
    } else {
        StackPageController* newTop = next.last();
        prepareTransition(oldTop, *newTop, isPush);
        if (!oldTop) {
            detachPagesExcept(newTop);
            newTop->stopAnimations();
            newTop->item()->setX(0);
            newTop->removeShade();
        } else {
            animateTransition(*oldTop, *newTop, isPush, id);
        }
    }
    updateNavigationItem(next.isEmpty() ? nullptr : next.last(), int(next.size()) - 1);

    // Pages left out of the new list go once they have left the scene.
    for (StackPageController* page : old) {
        if (!next.contains(page) && !page->item()->parentItem()) {
            page->deleteLater();
        }
    }
}

QList<StackPageController*> StackNavigationController::makePages(const QList<AnyRoute>& routes)
{
    QList<StackPageController*> next;
    QList<AnyRoute> nextRoutes;
    for (qsizetype i = 0; i < routes.size(); ++i) {
        if (i < pages_.size() && pageRoutes_[i] == routes[i]) {
            next.append(pages_[i]);
        } else {
            ViewController* content = router_->viewController(routes[i]);
            auto* page = new StackPageController(*content, *this, *pageComponent_);
            page->setParent(this);
            next.append(page);
        }
        nextRoutes.append(routes[i]);
    }
    pages_ = next;
    pageRoutes_ = nextRoutes;
    return next;
}

void StackNavigationController::prepareTransition(StackPageController* from, StackPageController& to,
                                                  bool isPush)
{
    const double width = item()->width();
    to.stopAnimations();
    const double start = isPush ? width : -recededFraction * width;
    QQuickItem* toItem = to.item();
    if (to.parentController() != this) {
        addChild(to);
        toItem->setParentItem(item());
        const QList<QQuickItem*> siblings = item()->childItems();
        if (isPush) {
            if (siblings.size() > 1 && siblings.last() != toItem) {
                toItem->stackAfter(siblings.last());
            }
        } else if (from && from->item()->parentItem() == item()) {
            toItem->stackBefore(from->item());
        } else if (siblings.first() != toItem) {
            toItem->stackBefore(siblings.first());
        }
        pinSize(*toItem);
    }
    toItem->setX(start);
}

void StackNavigationController::animateTransition(StackPageController& from, StackPageController& to,
                                                  bool isPush, qint64 id)
{
    from.stopAnimations();
    to.stopAnimations();
    auto* group = new QParallelAnimationGroup(this);
    if (isPush) {
        group->addAnimation(from.animateShade(true, group));
        from.setCoveringPage(&to);
    } else {
        group->addAnimation(to.animateShade(false, group));
        to.setCoveringPage(&from);
    }
    const double width = item()->width();
    const auto slide = [group](StackPageController& page, double start, double end) {
        auto* animation = new QPropertyAnimation(page.item(), "x", group);
        animation->setStartValue(start);
        animation->setEndValue(end);
        animation->setDuration(slideMilliseconds);
        animation->setEasingCurve(TimingCurves::easeOut());
        page.setSlide(animation);
    };
    // From where the pages are on screen, so a change during a slide carries on from there.
    // The same page going out and coming in (a change below the top) ends where it comes in.
    if (&to != &from) {
        slide(from, from.item()->x(), isPush ? -recededFraction * width : width);
    }
    slide(to, to.item()->x(), 0.0);
    QPointer<StackNavigationController> guarded(this);
    QPointer<StackPageController> incoming(&to);
    QPointer<StackPageController> outgoing(&from);
    connect(group, &QAbstractAnimation::finished, this, [guarded, incoming, outgoing, id] {
        if (!guarded || guarded->animationID_ != id) {
            return;
        }
        if (outgoing) {
            outgoing->removeShade();
        }
        if (incoming) {
            incoming->removeShade();
            incoming->item()->setX(0);
        }
        guarded->detachPagesExcept(incoming.data());
    });
    transition_ = group;
    group->start(QAbstractAnimation::DeleteWhenStopped);
}

void StackNavigationController::detachPagesExcept(const StackPageController* kept)
{
    for (ViewController* child : children()) {
        auto* page = qobject_cast<StackPageController*>(child);
        if (!page || page == kept) {
            continue;
        }
        page->removeFromParentIfNeeded();
        if (!pages_.contains(page)) {
            page->deleteLater();
        }
    }
}

void StackNavigationController::updateNavigationItem(StackPageController* top, std::optional<int> index)
{
    if (!top) {
        navigationItem_->setTitle(std::nullopt);
        navigationItem_->setBackAction({});
        navigationItem_->setIndex(std::nullopt);
        return;
    }
    const NavigationItem::Edge direction = index.value_or(0) > navigationItem_->index().value_or(-1)
                                               ? NavigationItem::Edge::trailing
                                               : NavigationItem::Edge::leading;
    navigationItem_->setTransitionDirection(direction);
    const QString title = top->content().title();
    navigationItem_->setTitle(title.isEmpty() ? std::nullopt : std::optional<QString>(title));
    navigationItem_->setIndex(index);
    if (pages_.size() >= 2) {
        QPointer<StackNavigationController> guarded(this);
        navigationItem_->setBackAction([guarded] {
            if (guarded && guarded->navigator_) {
                guarded->navigator_->pop();
            }
        });
    } else {
        navigationItem_->setBackAction({});
    }
}

void StackNavigationController::attachNavigationItemToToolbar()
{
    QQuickWindow* window = item()->window();
    Toolbar* toolbar = window ? Toolbar::attached(*window) : nullptr;
    if (!toolbar) {
        return;
    }
    toolbar->setLeadingContent(navigationItemViewComponent_,
                               {{QStringLiteral("item"), QVariant::fromValue(navigationItem_)}});
}
