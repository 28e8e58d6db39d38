#pragma once

#include "CardHoverState.h"

#include <QObject>
#include <QPointF>
#include <QQmlParserStatus>
#include <QVariant>
#include <QtQml/qqmlregistration.h>
#include <optional>

// The hover of one card: its own tracking, or what its owner hands in, and which hover layers are in
// the tree. Its own tracking reports every location (none when the pointer leaves); a location handed
// in is never reported back. Disabled cards never hover, and turning disabled drops the card's own hover
// (a card made disabled has none to drop, so its creation reports nothing).
class CardViewState : public QObject, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    Q_PROPERTY(bool disabled READ isDisabled WRITE setDisabled NOTIFY inputsChanged)
    // A CardHoverState (or a {isHovered, location} object), or undefined for none.
    Q_PROPERTY(QVariant hoverState READ hoverStateValue WRITE setHoverStateValue NOTIFY inputsChanged)
    Q_PROPERTY(bool tracksHover READ tracksHover WRITE setTracksHover NOTIFY inputsChanged)
    Q_PROPERTY(bool hasParallax READ hasParallax WRITE setHasParallax NOTIFY inputsChanged)
    Q_PROPERTY(bool hasThumbnail READ hasThumbnail WRITE setHasThumbnail NOTIFY inputsChanged)
    Q_PROPERTY(bool keepsHoverLayersMounted READ keepsHoverLayersMounted WRITE setKeepsHoverLayersMounted
                   NOTIFY inputsChanged)

    Q_PROPERTY(bool effectiveIsHovered READ effectiveIsHovered NOTIFY hoverChanged)
    Q_PROPERTY(QVariant effectiveHoverLocation READ effectiveHoverLocationValue NOTIFY hoverChanged)
    Q_PROPERTY(bool showsTracker READ showsTracker NOTIFY inputsChanged)
    Q_PROPERTY(bool measuresSize READ measuresSize NOTIFY inputsChanged)
    Q_PROPERTY(bool hoverLayersMounted READ hoverLayersMounted NOTIFY hoverChanged)
    Q_PROPERTY(bool hoverPreviewMounted READ hoverPreviewMounted NOTIFY hoverChanged)
    Q_PROPERTY(bool actionAcceptsPointer READ actionAcceptsPointer NOTIFY hoverChanged)

public:
    explicit CardViewState(QObject* parent = nullptr);

    bool isDisabled() const { return disabled_; }
    void setDisabled(bool disabled);
    std::optional<CardHoverState> hoverState() const { return hoverState_; }
    void setHoverState(const std::optional<CardHoverState>& state);
    QVariant hoverStateValue() const;
    void setHoverStateValue(const QVariant& value);
    bool tracksHover() const { return tracksHover_; }
    void setTracksHover(bool tracks);
    bool hasParallax() const { return hasParallax_; }
    void setHasParallax(bool has);
    bool hasThumbnail() const { return hasThumbnail_; }
    void setHasThumbnail(bool has);
    bool keepsHoverLayersMounted() const { return keepsHoverLayersMounted_; }
    void setKeepsHoverLayersMounted(bool keeps);

    bool effectiveIsHovered() const;
    std::optional<QPointF> effectiveHoverLocation() const;
    QVariant effectiveHoverLocationValue() const;
    bool showsTracker() const { return tracksHover_ && !hoverState_; }
    bool measuresSize() const { return hasParallax_ && (tracksHover_ || hoverState_); }
    // Title, band and action (and the preview, with a thumbnail): always with
    // `keepsHoverLayersMounted`, faded by the hover; otherwise only while hovered.
    bool hoverLayersMounted() const { return keepsHoverLayersMounted_ || effectiveIsHovered(); }
    bool hoverPreviewMounted() const { return hasThumbnail_ && hoverLayersMounted(); }
    bool actionAcceptsPointer() const { return !keepsHoverLayersMounted_ || effectiveIsHovered(); }

    void classBegin() override { creating_ = true; }
    void componentComplete() override { creating_ = false; }

    // From the card's own tracker.
    Q_INVOKABLE void trackerHoverChanged(bool hovered);
    Q_INVOKABLE void trackerLocationChanged(QPointF location);

signals:
    void inputsChanged();
    void hoverChanged();
    // The card's own tracked location changed; undefined when it is none.
    void hoverLocationReported(QVariant location);

private:
    void setHovered(bool hovered);
    void updateHoverLocation(const std::optional<QPointF>& location);

    bool creating_ = false;
    bool disabled_ = false;
    std::optional<CardHoverState> hoverState_;
    bool tracksHover_ = true;
    bool hasParallax_ = false;
    bool hasThumbnail_ = false;
    bool keepsHoverLayersMounted_ = false;
    bool internalIsHovered_ = false;
    std::optional<QPointF> hoverLocation_;
};
