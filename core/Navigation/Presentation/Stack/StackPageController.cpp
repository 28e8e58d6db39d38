#include "StackPageController.h"

#include "ItemExtensions.h"
#include "StackNavigationController.h"
#include "TimingCurves.h"

StackPageController::StackPageController(ViewController& content,
                                         StackNavigationController& navigationController,
                                         QQmlComponent& pageComponent)
    : content_(&content), navigationController_(&navigationController), pageComponent_(&pageComponent)
{
    content.setParent(this);
    addChild(content);
    QQuickItem* page = item();
    auto* container = page->property("container").value<QQuickItem*>();
    QQuickItem* contentItem = content.item();
    contentItem->setParentItem(container ? container : page);
    ItemExtensions::activate(*contentItem, ItemExtensions::ConstraintsSet::fillSuperview);
}

QQuickItem* StackPageController::loadView()
{
    if (!pageComponent_ || !pageComponent_->isReady()) {
        return ViewController::loadView();
    }
    auto* page = qobject_cast<QQuickItem*>(pageComponent_->create(pageComponent_->creationContext()));
    return page ? page : ViewController::loadView();
}

double StackPageController::shade() const
{
    return const_cast<StackPageController*>(this)->item()->property("shade").toDouble();
}

QPropertyAnimation* StackPageController::animateShade(bool in, QObject* owner)
{
    if (shadeAnimation_) {
        shadeAnimation_->stop();
    }
    auto* animation = new QPropertyAnimation(item(), "shade", owner);
    animation->setStartValue(in ? 0.0 : 1.0);
    animation->setEndValue(in ? 1.0 : 0.0);
    animation->setDuration(shadeMilliseconds);
    animation->setEasingCurve(in ? TimingCurves::easeOut() : TimingCurves::easeIn());
    shadeAnimation_ = animation;
    return animation;
}

void StackPageController::setCoveringPage(StackPageController* page)
{
    item()->setProperty("coveredBy", QVariant::fromValue(page && page != this ? page->item() : nullptr));
}

void StackPageController::stopAnimations()
{
    if (slide_) {
        slide_->stop();
    }
    if (shadeAnimation_) {
        shadeAnimation_->stop();
    }
}

void StackPageController::removeShade()
{
    if (shadeAnimation_) {
        shadeAnimation_->stop();
    }
    item()->setProperty("shade", 0.0);
    setCoveringPage(nullptr);
}
