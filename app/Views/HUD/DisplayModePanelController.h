#pragma once

#include "DisplayModePanel.h"

#include <QObject>
#include <QPointer>
#include <QPropertyAnimation>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

// Shows content in the display-mode panel just above a button, keeps it placed as the content grows or
// shrinks (bottom edge fixed), and fades it in and out. The panel is made once and keeps the content it
// was given, so a refresh only updates what the content shows. A fade-out's completion belongs to its
// hide: a show meanwhile makes it stale, and a stale completion does nothing.
class DisplayModePanelController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool isShowing READ isShowing NOTIFY isShowingChanged)

public:
    static constexpr int fadeInMilliseconds = 150;
    static constexpr int fadeOutMilliseconds = 100;

    explicit DisplayModePanelController(QObject* parent = nullptr);
    ~DisplayModePanelController() override;

    bool isShowing() const { return isShowing_; }
    DisplayModePanel& panel() { return *panel_; }
    // The window the panel stays over.
    Q_INVOKABLE void setTransientParent(QWindow* window);

    // Hosts `content` (a refresh while showing swaps and places without a fade) above `anchorFrame`,
    // the button's rectangle in screen coordinates.
    Q_INVOKABLE void show(QQuickItem* content, const QRectF& anchorFrame);
    // Fades out and removes the panel; nothing while hidden.
    Q_INVOKABLE void hide();
    // The content's height once laid out, and whether its layout is still animating toward it: growth
    // is applied at once, shrinking only when the animation has ended, as a per-frame resize of an X11
    // window flickers.
    Q_INVOKABLE void contentSizeDidChange(qreal height, bool animating);

signals:
    void isShowingChanged();

private:
    void setIsShowing(bool showing);
    void place(int height);
    void layOutContent();
    void fadeIn();
    void fadeOut(int generation);

    std::unique_ptr<DisplayModePanel> panel_;
    QPointer<QQuickItem> content_;
    QPropertyAnimation fade_;
    QRectF anchorFrame_;
    bool isShowing_ = false;
    int generation_ = 0;
};
