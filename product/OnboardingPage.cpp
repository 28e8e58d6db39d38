#include "OnboardingPage.h"

#include "TreeLookup.h"

#include <QtQml/qqml.h>

// Made by the module's type registrar.
extern void qml_register_types_Norvane_Product();

OnboardingPage::OnboardingPage(QObject* owner) : QObject(owner), item_(qobject_cast<QQuickItem*>(owner))
{
    if (item_) {
        // Qt Quick does not pass attached values down, so a new parent means resolving anew.
        connect(item_, &QQuickItem::parentChanged, this, [this] {
            if (!isSet_) {
                emit isCurrentChanged();
                announceBelow();
            }
        });
    }
}

OnboardingPage* OnboardingPage::of(QObject* object, bool create)
{
    // C++ may ask before any engine has imported the module; attaching needs its types registered.
    static const bool registered = [] {
        if (qmlTypeId("Norvane.Product", 1, 0, "OnboardingPage") < 0) {
            qml_register_types_Norvane_Product();
        }
        return true;
    }();
    Q_UNUSED(registered);
    return qobject_cast<OnboardingPage*>(qmlAttachedPropertiesObject<OnboardingPage>(object, create));
}

bool OnboardingPage::isCurrent() const
{
    if (isSet_ || !item_) {
        return current_;
    }
    const OnboardingPage* holder = TreeLookup::nearestAncestor<OnboardingPage>(
        *item_, [](QQuickItem* item) { return of(item, false); },
        [](const OnboardingPage& attached) { return attached.isSet_; });
    return holder ? holder->current_ : true;
}

void OnboardingPage::setCurrent(bool current)
{
    if (isSet_ && current_ == current) {
        return;
    }
    isSet_ = true;
    current_ = current;
    emit isCurrentChanged();
    announceBelow();
}

void OnboardingPage::announceBelow()
{
    if (!item_) {
        return;
    }
    TreeLookup::forEachInheritingBelow<OnboardingPage>(
        *item_, [](QQuickItem* child) { return of(child, false); },
        [](const OnboardingPage& attached) { return attached.isSet_; },
        [](OnboardingPage& attached) { emit attached.isCurrentChanged(); });
}
