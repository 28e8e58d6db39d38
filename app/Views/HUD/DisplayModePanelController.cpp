#include "DisplayModePanelController.h"

#include "DisplayModePanelPlacement.h"
#include "TimingCurves.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <cmath>

namespace {

QList<DisplayModePanelPlacement::Screen> placementScreens(int* primary)
{
    QList<DisplayModePanelPlacement::Screen> screens;
    const QList<QScreen*> all = QGuiApplication::screens();
    for (QScreen* screen : all) {
        screens.append({screen->geometry(), screen->availableGeometry()});
    }
    *primary = int(all.indexOf(QGuiApplication::primaryScreen()));
    return screens;
}

} // namespace

DisplayModePanelController::DisplayModePanelController(QObject* parent)
    : QObject(parent), panel_(std::make_unique<DisplayModePanel>())
{
    fade_.setTargetObject(panel_.get());
    fade_.setPropertyName("opacity");
    // The hide runs one turn after the event that dismissed the panel, not inside it.
    panel_->onDismiss = [self = QPointer<DisplayModePanelController>(this)] {
        QTimer::singleShot(0, self, [self] {
            if (self) {
                self->hide();
            }
        });
    };
    connect(panel_.get(), &QWindow::heightChanged, this, &DisplayModePanelController::layOutContent);
}

DisplayModePanelController::~DisplayModePanelController()
{
    fade_.stop();
    if (content_) {
        content_->setParentItem(nullptr);
    }
}

void DisplayModePanelController::setTransientParent(QWindow* window)
{
    panel_->setTransientParent(window);
}

void DisplayModePanelController::show(QQuickItem* content, const QRectF& anchorFrame)
{
    anchorFrame_ = anchorFrame;
    if (content != content_) {
        if (content_) {
            disconnect(content_, nullptr, this, nullptr);
            content_->setParentItem(nullptr);
        }
        content_ = content;
        if (content_) {
            content_->setParentItem(panel_->contentItem());
            content_->setVisible(true);
            connect(content_, &QQuickItem::heightChanged, this, &DisplayModePanelController::layOutContent);
            layOutContent();
        }
    }
    if (isShowing_) {
        if (panel_->height() > 0) {
            place(panel_->height());
        }
        return;
    }
    const qreal height = content_ ? content_->implicitHeight() : 0;
    if (height > 0) {
        place(int(std::ceil(height)));
    }
    fadeIn();
    setIsShowing(true);
}

void DisplayModePanelController::hide()
{
    if (!isShowing_) {
        return;
    }
    setIsShowing(false);
    fadeOut(++generation_);
}

void DisplayModePanelController::contentSizeDidChange(qreal height, bool animating)
{
    if (!isShowing_ || height <= 0) {
        return;
    }
    const int wanted = int(std::ceil(height));
    if (wanted > panel_->height() || (!animating && wanted != panel_->height())) {
        place(wanted);
    }
}

void DisplayModePanelController::setIsShowing(bool showing)
{
    if (isShowing_ != showing) {
        isShowing_ = showing;
        emit isShowingChanged();
    }
}

void DisplayModePanelController::place(int height)
{
    int primary = -1;
    const QList<DisplayModePanelPlacement::Screen> screens = placementScreens(&primary);
    panel_->setGeometry(DisplayModePanelPlacement::frame(anchorFrame_, height, screens, primary));
    layOutContent();
    panel_->update();
}

// The content keeps the panel's width and sits on its bottom edge; room above it during a shrink stays
// transparent until the panel follows.
void DisplayModePanelController::layOutContent()
{
    if (!content_) {
        return;
    }
    content_->setWidth(DisplayModePanelPlacement::width);
    content_->setY(panel_->height() - content_->height());
}

void DisplayModePanelController::fadeIn()
{
    ++generation_;
    fade_.stop();
    panel_->setOpacity(0);
    panel_->show();
    panel_->raise();
    panel_->requestActivate();
    fade_.setDuration(fadeInMilliseconds);
    fade_.setEasingCurve(TimingCurves::easeOut());
    fade_.setStartValue(0.0);
    fade_.setEndValue(1.0);
    fade_.start();
}

void DisplayModePanelController::fadeOut(int generation)
{
    fade_.stop();
    fade_.setDuration(fadeOutMilliseconds);
    fade_.setEasingCurve(TimingCurves::easeIn());
    fade_.setStartValue(panel_->opacity());
    fade_.setEndValue(0.0);
    QObject::connect(
        &fade_, &QAbstractAnimation::finished, this,
        [this, generation] {
            if (generation != generation_) {
                return;
            }
            panel_->hide();
            panel_->setOpacity(1);
        },
        Qt::SingleShotConnection);
    fade_.start();
}
