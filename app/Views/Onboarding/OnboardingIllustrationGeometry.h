#pragma once

#include <QColor>
#include <QObject>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

// The numbers the onboarding's pictures are drawn from: the icon and glow sizes for the size a window
// icon mock is given, its appearance constants in light and dark, and the sample cards' titles, stops
// and highlight. Lengths in pixels.
class OnboardingIllustrationGeometry : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(double width MEMBER width_ NOTIFY changed)
    Q_PROPERTY(double height MEMBER height_ NOTIFY changed)
    Q_PROPERTY(bool dark MEMBER dark_ NOTIFY changed)
    Q_PROPERTY(double iconSize READ iconSize NOTIFY changed)
    Q_PROPERTY(double glowSize READ glowSize NOTIFY changed)
    Q_PROPERTY(QVariantList glowStops READ glowStops NOTIFY changed)
    Q_PROPERTY(double glowSaturation READ glowSaturation NOTIFY changed)
    Q_PROPERTY(double glowBrightness READ glowBrightness NOTIFY changed)
    Q_PROPERTY(double glowOpacity READ glowOpacity NOTIFY changed)
    Q_PROPERTY(bool glowPlusLighter READ glowPlusLighter NOTIFY changed)
    Q_PROPERTY(double iconShadowOpacity READ iconShadowOpacity NOTIFY changed)
    Q_PROPERTY(double iconShadowRadius READ iconShadowRadius NOTIFY changed)
    Q_PROPERTY(double iconShadowOffset READ iconShadowOffset NOTIFY changed)

public:
    using QObject::QObject;

    static double iconSize(double height);
    static double glowSize(double width, double height);

    double iconSize() const { return iconSize(height_); }
    double glowSize() const { return glowSize(width_, height_); }
    QVariantList glowStops() const;
    double glowSaturation() const { return dark_ ? 1.2 : 1.08; }
    double glowBrightness() const { return dark_ ? 0 : 0.1; }
    double glowOpacity() const { return dark_ ? 0.7 : 0.46; }
    bool glowPlusLighter() const { return !dark_; }
    double iconShadowOpacity() const { return dark_ ? 0.32 : 0.18; }
    double iconShadowRadius() const { return dark_ ? 22 : 18; }
    double iconShadowOffset() const { return dark_ ? 12 : 9; }

    // "Moonrise" for any index but 1 ("Japanese Garden") and 2 ("Cosmic Void").
    Q_INVOKABLE static QString cardTitle(int index);
    Q_INVOKABLE static QVariantList cardStops(int index);
    Q_INVOKABLE static bool isCardSelected(int index, int selectedCardIndex);

signals:
    void changed();

private:
    double width_ = 0;
    double height_ = 0;
    bool dark_ = false;
};
