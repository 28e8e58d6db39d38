#include "StatusOverlay.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

StatusOverlay::StatusOverlay(Clock& clock, QObject* parent) : QObject(parent), clock_(clock) {}

void StatusOverlay::setContent(const std::optional<Content>& content)
{
    content_ = content;
    emit contentChanged();
}

void StatusOverlay::show(const std::optional<QString>& symbol, std::optional<float> progress,
                         const std::optional<QString>& message, StatusStyle style, bool autoDismiss,
                         std::function<void()> onCancel)
{
    onCancel_ = std::move(onCancel);
    if (progress) {
        const float clamped = std::isnan(*progress) ? 0.0f : std::min(1.0f, *progress);
        progress = clamped >= 0.0f ? clamped : 0.0f;
    }
    setContent(Content{symbol, progress, message, style});
    dismissal_.reset();
    if (autoDismiss) {
        dismissal_ = clock_.schedule(autoDismissMilliseconds, this, [this] {
            onCancel_ = nullptr;
            setContent(std::nullopt);
        });
    }
}

void StatusOverlay::dismiss()
{
    dismissal_.reset();
    onCancel_ = nullptr;
    setContent(std::nullopt);
}

void StatusOverlay::cancel()
{
    if (const std::function<void()> onCancel = std::exchange(onCancel_, nullptr)) {
        emit contentChanged();
        onCancel();
    }
}

void StatusOverlay::updateProgress(float progress)
{
    if (!content_) {
        return;
    }
    Content updated = *content_;
    // Beyond 0...1 is kept for the percentage; only a value that is no number at all is not.
    updated.progress = std::isfinite(progress) ? progress : 0.0f;
    setContent(updated);
}

QString StatusOverlay::symbolText() const
{
    return content_ ? content_->symbol.value_or(QString()) : QString();
}

double StatusOverlay::progressValue() const
{
    return hasProgress() ? std::clamp(double(*content_->progress), 0.0, 1.0) : 0.0;
}

QString StatusOverlay::percentageText() const
{
    if (!hasProgress()) {
        return {};
    }
    const float percent = *content_->progress * 100.0f;
    if (!std::isfinite(percent) || std::fabs(percent) >= float(std::numeric_limits<qint64>::max())) {
        return {};
    }
    return QString::number(qint64(std::trunc(percent))) + QLatin1Char('%');
}

QString StatusOverlay::messageText() const
{
    return content_ ? content_->message.value_or(QString()) : QString();
}

QColor StatusOverlay::symbolColor() const
{
    switch (content_ ? content_->style : StatusStyle::info) {
    case StatusStyle::success:
        return QColor(0x34, 0xc7, 0x59);
    case StatusStyle::error:
        return QColor(0xff, 0x3b, 0x30);
    case StatusStyle::warning:
        return QColor(0xff, 0x95, 0x00);
    case StatusStyle::info:
        break;
    }
    return QColor(0x00, 0x7a, 0xff);
}
