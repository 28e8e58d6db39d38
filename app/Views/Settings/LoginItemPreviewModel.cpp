#include "LoginItemPreviewModel.h"

#include "Clock.h"
#include "SettingsEnvironment.h"

LoginItemPreviewModel::LoginItemPreviewModel(QObject* parent)
    : LoginItemPreviewModel(*SettingsEnvironment::current().clock, parent)
{
}

LoginItemPreviewModel::LoginItemPreviewModel(Clock& clock, QObject* parent) : QObject(parent), clock_(clock) {}

LoginItemPreviewModel::~LoginItemPreviewModel() = default;

bool LoginItemPreviewModel::hasPendingTick() const
{
    return next_ && next_->isPending();
}

void LoginItemPreviewModel::setRunning(bool running)
{
    if (running == running_) {
        return;
    }
    running_ = running;
    ++cycle_;
    next_.reset();
    if (running_) {
        reset();
        scheduleNextStep(300);
    }
    emit runningChanged();
}

void LoginItemPreviewModel::reset()
{
    phase_ = AnimationPhase::idle;
    isOn_ = false;
    showCursor_ = false;
    clickDown_ = false;
    cursorPosition_ = homePosition;
    transition_.clear();
    emit changed();
}

void LoginItemPreviewModel::scheduleNextStep(qint64 delayMilliseconds)
{
    const quint64 cycle = cycle_;
    next_ = clock_.schedule(delayMilliseconds, this, [this, cycle] { advanceAnimation(cycle); });
}

void LoginItemPreviewModel::advanceAnimation(quint64 cycle)
{
    if (cycle != cycle_ || !running_) {
        return;
    }
    qint64 delay = 0;
    switch (phase_) {
    case AnimationPhase::idle:
        showCursor_ = true;
        cursorPosition_ = switchPosition;
        transition_ = QStringLiteral("glide");
        phase_ = AnimationPhase::moveCursorIn;
        delay = 1200;
        break;
    case AnimationPhase::moveCursorIn:
        clickDown_ = true;
        transition_.clear();
        phase_ = AnimationPhase::click;
        delay = 200;
        break;
    case AnimationPhase::click:
        clickDown_ = false;
        isOn_ = true;
        transition_.clear();
        phase_ = AnimationPhase::pause;
        delay = 2000;
        break;
    case AnimationPhase::pause:
        showCursor_ = false;
        isOn_ = false;
        transition_ = QStringLiteral("fade");
        phase_ = AnimationPhase::fadeOut;
        delay = 600;
        break;
    case AnimationPhase::fadeOut:
        cursorPosition_ = homePosition;
        transition_.clear();
        phase_ = AnimationPhase::idle;
        delay = 300;
        break;
    }
    emit changed();
    scheduleNextStep(delay);
}
