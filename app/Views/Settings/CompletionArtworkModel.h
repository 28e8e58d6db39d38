#pragma once

#include <QObject>
#include <memory>
#include <QtQml/qqmlregistration.h>

class Clock;
class ScheduledCall;

// The completion artwork's one reveal: the checkmark comes 1 s after the artwork is made.
class CompletionArtworkModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool showCheckmark READ showCheckmark NOTIFY showCheckmarkChanged)

public:
    static constexpr qint64 revealMilliseconds = 1000;

    // Over the current SettingsEnvironment's clock.
    explicit CompletionArtworkModel(QObject* parent = nullptr);
    CompletionArtworkModel(Clock& clock, QObject* parent);
    ~CompletionArtworkModel() override;

    bool showCheckmark() const { return showCheckmark_; }

signals:
    void showCheckmarkChanged();

private:
    bool showCheckmark_ = false;
    std::unique_ptr<ScheduledCall> reveal_;
};
