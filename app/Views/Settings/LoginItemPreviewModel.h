#pragma once

#include <QObject>
#include <QPointF>
#include <memory>
#include <QtQml/qqmlregistration.h>

class Clock;
class ScheduledCall;

// The looping mock of the login-item row: the pointer glides onto the switch, presses it, turns it on,
// fades away as the switch turns off, and goes home; one cycle is 4.3 s. Ticks run on the clock only
// while the preview is shown (`running`): hiding it ends the cycle with nothing left pending, and showing
// it again starts a fresh one from the first state. A tick of an ended cycle does nothing.
class LoginItemPreviewModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool running READ isRunning WRITE setRunning NOTIFY runningChanged)
    Q_PROPERTY(AnimationPhase phase READ phase NOTIFY changed)
    Q_PROPERTY(bool isOn READ isOn NOTIFY changed)
    Q_PROPERTY(bool showCursor READ showCursor NOTIFY changed)
    Q_PROPERTY(bool clickDown READ clickDown NOTIFY changed)
    Q_PROPERTY(QPointF cursorPosition READ cursorPosition NOTIFY changed)
    // How the last change is animated: "" none, "glide" ease-in-out 1 s, "fade" ease-out 0.6 s.
    Q_PROPERTY(QString transition READ transition NOTIFY changed)

public:
    enum class AnimationPhase { idle, moveCursorIn, click, pause, fadeOut };
    Q_ENUM(AnimationPhase)

    static constexpr QPointF homePosition{50, 20};
    static constexpr QPointF switchPosition{320, 35};

    // Over the current SettingsEnvironment's clock.
    explicit LoginItemPreviewModel(QObject* parent = nullptr);
    LoginItemPreviewModel(Clock& clock, QObject* parent);
    ~LoginItemPreviewModel() override;

    bool isRunning() const { return running_; }
    void setRunning(bool running);
    AnimationPhase phase() const { return phase_; }
    bool isOn() const { return isOn_; }
    bool showCursor() const { return showCursor_; }
    bool clickDown() const { return clickDown_; }
    QPointF cursorPosition() const { return cursorPosition_; }
    QString transition() const { return transition_; }
    bool hasPendingTick() const;

signals:
    void runningChanged();
    void changed();

private:
    void reset();
    void scheduleNextStep(qint64 delayMilliseconds);
    void advanceAnimation(quint64 cycle);

    Clock& clock_;
    bool running_ = false;
    AnimationPhase phase_ = AnimationPhase::idle;
    bool isOn_ = false;
    bool showCursor_ = false;
    bool clickDown_ = false;
    QPointF cursorPosition_ = homePosition;
    QString transition_;
    std::unique_ptr<ScheduledCall> next_;
    quint64 cycle_ = 0;
};
