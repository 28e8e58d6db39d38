#pragma once

#include "AtmosphericHeroScrollConfiguration.h"

#include <QObject>
#include <QSizeF>
#include <QVariant>
#include <QtQml/qqmlregistration.h>
#include <array>
#include <utility>

// What the atmosphere behind a hero page draws for the pager's position and the scroll offset: which
// artworks at which opacities, the tint over the transition material, and where the masks fade. A fade is
// a ramp (hidden above `start`, shown below `end`, eased between) or the boundary band (strongest on
// `line`, fading linearly to `start` above and `end` below); all in the layers' unit height.
class AtmosphericHeroBackgroundModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(AtmosphericHeroScrollConfiguration configuration MEMBER configuration_ NOTIFY changed)
    Q_PROPERTY(int itemCount MEMBER itemCount_ NOTIFY changed)
    Q_PROPERTY(double fractionalPage MEMBER fractionalPage_ NOTIFY changed)
    Q_PROPERTY(double scrollOffset MEMBER scrollOffset_ NOTIFY changed)
    Q_PROPERTY(double heroHeight MEMBER heroHeight_ NOTIFY changed)
    Q_PROPERTY(double topInset MEMBER topInset_ NOTIFY changed)
    Q_PROPERTY(QSizeF size MEMBER size_ NOTIFY changed)

    Q_PROPERTY(int lowerIndex READ lowerIndex NOTIFY changed)
    Q_PROPERTY(int upperIndex READ upperIndex NOTIFY changed)
    Q_PROPERTY(double lowerOpacity READ lowerOpacity NOTIFY changed)
    Q_PROPERTY(double upperOpacity READ upperOpacity NOTIFY changed)
    Q_PROPERTY(double containerHeight READ containerHeight NOTIFY changed)
    Q_PROPERTY(double tintOpacity READ tintOpacity NOTIFY changed)
    Q_PROPERTY(double fadeLine READ fadeLine NOTIFY changed)
    Q_PROPERTY(QVariantList artworkFade READ artworkFadeValue NOTIFY changed)
    Q_PROPERTY(QVariantList materialFade READ materialFadeValue NOTIFY changed)
    Q_PROPERTY(QVariantList bandFade READ bandFadeValue NOTIFY changed)
    Q_PROPERTY(double shownTop READ shownTop NOTIFY changed)
    Q_PROPERTY(double shownBottom READ shownBottom NOTIFY changed)

public:
    // How a mask shows its layer: everywhere, nowhere, along a ramp or as the band.
    enum class FadeKind { shown = 0, hidden = 1, ramp = 2, band = 3 };
    struct Fade {
        FadeKind kind = FadeKind::shown;
        double start = 0;
        double end = 0;
        double line = 0;
        QVariantList toVariant() const { return {int(kind), start, end, line}; }
    };

    explicit AtmosphericHeroBackgroundModel(QObject* parent = nullptr);

    int lowerIndex() const;
    // -1 unless the crossfade has passed 0.001.
    int upperIndex() const;
    double crossfadeProgress() const;
    double lowerOpacity() const;
    double upperOpacity() const;
    double containerHeight() const { return size_.height() + std::max(topInset_, 0.0); }
    double scrollProgress() const;
    double tintOpacity() const;
    double fadeLine() const;
    Fade transitionFade(double maskOffset) const;
    Fade artworkFade() const { return transitionFade(configuration_.atmosphericImageMaskVerticalOffset); }
    Fade materialFade() const { return transitionFade(configuration_.transitionMaterialVerticalOffset); }
    Fade bandFade() const;
    QVariantList artworkFadeValue() const { return artworkFade().toVariant(); }
    QVariantList materialFadeValue() const { return materialFade().toVariant(); }
    QVariantList bandFadeValue() const { return bandFade().toVariant(); }
    // The rows some fade lets through, in unit height (both 0 when none does): the composite draws only
    // these, as every row outside them comes out clear.
    std::pair<double, double> shownRows() const;
    double shownTop() const { return shownRows().first; }
    double shownBottom() const { return shownRows().second; }

    // The 48-sample ease-in-out ramp of the transition masks: sample k at k / 47.
    static const std::array<double, 48>& rampSamples();

signals:
    void changed();

private:
    AtmosphericHeroScrollConfiguration configuration_;
    int itemCount_ = 0;
    double fractionalPage_ = 0;
    double scrollOffset_ = 0;
    double heroHeight_ = 470;
    double topInset_ = 0;
    QSizeF size_;
};
