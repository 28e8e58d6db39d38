#pragma once

#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

// Tells the views inside an onboarding page whether their page is the one on screen: the container sets
// `OnboardingPage.isCurrent` on each page, a view below reads it from its nearest ancestor that set it.
// Outside any page it is true.
class OnboardingPage : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("OnboardingPage is an attached property")
    QML_ATTACHED(OnboardingPage)
    Q_PROPERTY(bool isCurrent READ isCurrent WRITE setCurrent NOTIFY isCurrentChanged)

public:
    explicit OnboardingPage(QObject* owner = nullptr);

    static OnboardingPage* qmlAttachedProperties(QObject* object) { return new OnboardingPage(object); }
    static OnboardingPage* of(QObject* object, bool create);

    bool isCurrent() const;
    void setCurrent(bool current);

signals:
    void isCurrentChanged();

private:
    void announceBelow();

    QPointer<QQuickItem> item_;
    bool isSet_ = false;
    bool current_ = true;
};
