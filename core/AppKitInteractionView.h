#pragma once

#include "InteractionViewDelegate.h"

#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>
#include <optional>

// Turns pointer input over its area into calls on a delegate it holds weakly: hover and movement (only
// while the window is active), left-button press, release and drags past the delegate's threshold,
// pinches and scrolling. Events it handles go no further.
class AppKitInteractionView : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(InteractionViewDelegate* delegate READ delegate WRITE setDelegate NOTIFY delegateChanged)
    Q_PROPERTY(bool isEnabled READ isEnabled WRITE setIsEnabled NOTIFY isEnabledChanged)

public:
    explicit AppKitInteractionView(QQuickItem* parent = nullptr);

    InteractionViewDelegate* delegate() const { return delegate_; }
    void setDelegate(InteractionViewDelegate* delegate);
    bool isEnabled() const { return isEnabled_; }
    void setIsEnabled(bool enabled);
    bool isDragging() const { return isDragging_; }

    // A location as −1…1 across the view, y up; 0 where the view has no width or height.
    static QPointF normalizedLocation(QPointF location, QSizeF size);
    // Scroll deltas as fractions of the size; 0 where the view has no width or height.
    static QPointF scrollFraction(QPointF delta, QSizeF size);

signals:
    void delegateChanged();
    void isEnabledChanged();

protected:
    void hoverEnterEvent(QHoverEvent* event) override;
    void hoverLeaveEvent(QHoverEvent* event) override;
    void hoverMoveEvent(QHoverEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    bool event(QEvent* event) override;

private:
    // The delegate when the view is enabled and it wants the option.
    InteractionViewDelegate* wanting(InteractionViewDelegate::Option option) const;
    bool windowIsActive() const;
    void updateTracking();

    QPointer<InteractionViewDelegate> delegate_;
    bool isEnabled_ = true;
    QPointF activeDragDelta_;
    double activeDragDistance_ = 0;
    std::optional<QPointF> lastPosition_;
    bool lastWasDrag_ = false;
    bool isDragging_ = false;
};
