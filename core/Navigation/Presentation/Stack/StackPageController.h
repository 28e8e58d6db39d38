#pragma once

#include "ViewController.h"

#include <QPointer>
#include <QPropertyAnimation>
#include <QQmlComponent>

class StackNavigationController;

// One page of a stack: a clipped StackPage item holding the content controller's item, with a black
// shade over it that a covering push darkens.
class StackPageController : public ViewController {
    Q_OBJECT
public:
    static constexpr int shadeMilliseconds = 350;

    StackPageController(ViewController& content, StackNavigationController& navigationController,
                        QQmlComponent& pageComponent);

    ViewController& content() const { return *content_; }
    StackNavigationController* navigationController() const { return navigationController_.data(); }

    // The shade's fade in (0 → 1, ease-out) or out (1 → 0, ease-in), not started yet; it holds its end
    // value until the shade is taken away.
    QPropertyAnimation* animateShade(bool in, QObject* owner);
    // The page sliding over this one while it is shaded (null for none).
    void setCoveringPage(StackPageController* page);
    void stopAnimations();
    void removeShade();
    double shade() const;
    QPropertyAnimation* slide() const { return slide_.data(); }
    void setSlide(QPropertyAnimation* slide) { slide_ = slide; }

protected:
    QQuickItem* loadView() override;

private:
    QPointer<ViewController> content_;
    QPointer<StackNavigationController> navigationController_;
    QPointer<QQmlComponent> pageComponent_;
    QPointer<QPropertyAnimation> shadeAnimation_;
    QPointer<QPropertyAnimation> slide_;
};
