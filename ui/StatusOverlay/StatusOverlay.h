#pragma once

#include "Clock.h"

#include <QColor>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <memory>
#include <optional>

// The application's one status message over the whole window: at most one content of a symbol, a
// progress fraction and a message, shown until dismissed, replaced, or 2.5 s later when asked.
// StatusOverlayView draws it. Main thread only.
class StatusOverlay : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The application's services own the status overlay")
    Q_PROPERTY(bool hasContent READ hasContent NOTIFY contentChanged)
    Q_PROPERTY(QString symbol READ symbolText NOTIFY contentChanged)
    Q_PROPERTY(bool hasProgress READ hasProgress NOTIFY contentChanged)
    Q_PROPERTY(double progress READ progressValue NOTIFY contentChanged)
    Q_PROPERTY(QString percentageText READ percentageText NOTIFY contentChanged)
    Q_PROPERTY(QString message READ messageText NOTIFY contentChanged)
    Q_PROPERTY(bool hasMessage READ hasMessage NOTIFY contentChanged)
    Q_PROPERTY(QColor symbolColor READ symbolColor NOTIFY contentChanged)
    // What is shown can be stopped from the card.
    Q_PROPERTY(bool canCancel READ canCancel NOTIFY contentChanged)

public:
    enum class StatusStyle { success, error, warning, info };
    Q_ENUM(StatusStyle)

    struct Content {
        std::optional<QString> symbol;
        std::optional<float> progress;
        std::optional<QString> message;
        StatusStyle style = StatusStyle::info;
        bool operator==(const Content&) const = default;
    };

    static constexpr qint64 autoDismissMilliseconds = 2500;

    explicit StatusOverlay(Clock& clock = Clock::system(), QObject* parent = nullptr);

    const std::optional<Content>& content() const { return content_; }

    // Replaces what is shown; the progress is clamped to 0...1 (NaN reads 0). Cancels a pending
    // dismissal and, with `autoDismiss`, clears this content 2.5 s later. With `onCancel` the card offers
    // Cancel, which calls it once; the next content drops it.
    void show(const std::optional<QString>& symbol, std::optional<float> progress,
              const std::optional<QString>& message, StatusStyle style, bool autoDismiss,
              std::function<void()> onCancel = {});
    Q_INVOKABLE void dismiss();
    Q_INVOKABLE void cancel();
    bool canCancel() const { return bool(onCancel_); }
    // The progress of what is shown, as given (a value that is not finite as 0); nothing when nothing
    // is shown.
    void updateProgress(float progress);

    bool hasContent() const { return content_.has_value(); }
    QString symbolText() const;
    bool hasProgress() const { return content_ && content_->progress; }
    // The bar's fraction, within 0...1.
    double progressValue() const;
    // The whole percentage, truncated: 0.999 reads "99%"; empty when it is not a finite number.
    QString percentageText() const;
    QString messageText() const;
    bool hasMessage() const { return content_ && content_->message; }
    QColor symbolColor() const;

signals:
    void contentChanged();

private:
    void setContent(const std::optional<Content>& content);

    Clock& clock_;
    std::optional<Content> content_;
    std::unique_ptr<ScheduledCall> dismissal_;
    std::function<void()> onCancel_;
};
