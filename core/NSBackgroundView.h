#pragma once

#include <QColor>
#include <QPainterPath>
#include <QPointer>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>
#include <functional>

// A background colour with rounded corners and an optional border. On the layer path (the default) only
// the corners named in `roundedCorners` are rounded and the border is drawn; drawn without a layer, all
// four corners are rounded and there is no border. Only a new `backgroundColor` repaints by itself.
class NSBackgroundView : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(qreal cornerRadius READ cornerRadius WRITE setCornerRadius)
    Q_PROPERTY(
        QColor backgroundColor READ backgroundColor WRITE setBackgroundColor NOTIFY backgroundColorChanged)
    Q_PROPERTY(QColor borderColor READ borderColor WRITE setBorderColor)
    Q_PROPERTY(qreal borderWidth READ borderWidth WRITE setBorderWidth)
    Q_PROPERTY(Corners roundedCorners READ roundedCorners WRITE setRoundedCorners)
    Q_PROPERTY(bool continuousCorners READ continuousCorners WRITE setContinuousCorners)
    Q_PROPERTY(bool allowVibrancy READ allowVibrancy WRITE setAllowVibrancy)
    Q_PROPERTY(bool layerBacked READ layerBacked WRITE setLayerBacked)
    // A material view (VisualEffectView) kept cut to the same corner radius on the layer path; this view
    // does not take it in.
    Q_PROPERTY(QQuickItem* visualEffectView READ visualEffectView WRITE setVisualEffectView)

public:
    enum Corner { MinXMinYCorner = 1, MaxXMinYCorner = 2, MinXMaxYCorner = 4, MaxXMaxYCorner = 8 };
    Q_DECLARE_FLAGS(Corners, Corner)
    Q_FLAG(Corners)

    explicit NSBackgroundView(QQuickItem* parent = nullptr);

    qreal cornerRadius() const { return cornerRadius_; }
    void setCornerRadius(qreal radius);
    QColor backgroundColor() const { return backgroundColor_; }
    void setBackgroundColor(const QColor& color);
    // Asked at every paint; its colour wins over `backgroundColor`.
    void setBackgroundColorProvider(std::function<QColor()> provider)
    {
        backgroundColorProvider_ = std::move(provider);
    }
    QColor borderColor() const { return borderColor_; }
    void setBorderColor(const QColor& color) { borderColor_ = color; }
    qreal borderWidth() const { return borderWidth_; }
    void setBorderWidth(qreal width) { borderWidth_ = width; }
    Corners roundedCorners() const { return roundedCorners_; }
    void setRoundedCorners(Corners corners) { roundedCorners_ = corners; }
    bool continuousCorners() const { return continuousCorners_; }
    void setContinuousCorners(bool continuous) { continuousCorners_ = continuous; }
    bool allowVibrancy() const { return allowVibrancy_; }
    void setAllowVibrancy(bool allow) { allowVibrancy_ = allow; }
    bool layerBacked() const { return layerBacked_; }
    void setLayerBacked(bool layerBacked);
    QQuickItem* visualEffectView() const { return visualEffectView_; }
    void setVisualEffectView(QQuickItem* view);

    // Square corners, an opaque colour set, no provider consulted.
    bool isOpaque() const;
    // The outline painted: each corner of `rect` rounded by `radius` where `corners` names it.
    static QPainterPath outline(const QRectF& rect, qreal radius, Corners corners);

    void paint(QPainter* painter) override;

signals:
    void backgroundColorChanged();

private:
    QColor fillColor() const;
    void roundVisualEffectView();

    qreal cornerRadius_ = 0;
    QColor backgroundColor_;
    std::function<QColor()> backgroundColorProvider_;
    QColor borderColor_;
    qreal borderWidth_ = 0;
    Corners roundedCorners_;
    bool continuousCorners_ = false;
    bool allowVibrancy_ = true;
    bool layerBacked_ = true;
    QPointer<QQuickItem> visualEffectView_;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(NSBackgroundView::Corners)
