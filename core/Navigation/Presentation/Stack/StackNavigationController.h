#pragma once

#include "AnyRoute.h"
#include "Cancellable.h"
#include "NavigationItem.h"
#include "NavigationRouter.h"
#include "RootStackNavigator.h"
#include "StackPageController.h"
#include "ViewController.h"

#include <QList>
#include <QPointer>
#include <QQmlComponent>
#include <QQmlEngine>

// A routed push/pop stack: shows the navigator's last route as the visible page and slides between
// pages whenever the list changes. A push slides the new page in from the right over the old one,
// which recedes a quarter of the width under a darkening shade; a pop does the reverse. Pages are
// reused by position; at rest only the top page is in the scene.
class StackNavigationController : public ViewController {
    Q_OBJECT
public:
    static constexpr int slideMilliseconds = 350;
    static constexpr double recededFraction = 0.25;

    StackNavigationController(RootStackNavigator& navigator, NavigationRouter& router, QQmlEngine& engine,
                              QObject* parent = nullptr);

    RootStackNavigator& navigator() const { return *navigator_; }
    NavigationItem& navigationItem() const { return *navigationItem_; }
    const QList<StackPageController*>& pages() const { return pages_; }
    qint64 animationID() const { return animationID_; }
    // The running page change, if any: its slides and shade.
    QAbstractAnimation* transition() const { return transition_.data(); }

    void applyRoutes(const QList<AnyRoute>& routes);
    // The navigator of the stack whose page holds `controller` directly; null elsewhere.
    static RootStackNavigator* stackNavigator(const ViewController& controller);
    // Shows the navigation item in the window's toolbar, when the window has one.
    void attachNavigationItemToToolbar();

protected:
    QQuickItem* loadView() override;

private:
    QList<StackPageController*> makePages(const QList<AnyRoute>& routes);
    void prepareTransition(StackPageController* from, StackPageController& to, bool isPush);
    void animateTransition(StackPageController& from, StackPageController& to, bool isPush, qint64 id);
    void updateNavigationItem(StackPageController* top, std::optional<int> index);
    // Takes every page but `kept` out of the scene.
    void detachPagesExcept(const StackPageController* kept);
    void pinSize(QQuickItem& page);

    QPointer<RootStackNavigator> navigator_;
    QPointer<NavigationRouter> router_;
    QPointer<QQmlEngine> engine_;
    NavigationItem* navigationItem_;
    QQmlComponent* pageComponent_;
    QQmlComponent* navigationItemViewComponent_;
    QList<StackPageController*> pages_;
    QList<AnyRoute> pageRoutes_;
    qint64 animationID_ = 0;
    QPointer<QAbstractAnimation> transition_;
    Cancellable routesSubscription_;
};
