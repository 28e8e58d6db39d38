#pragma once

#include "ButtonScreenFrameAnchor.h"
#include "DisplayModePanelController.h"
#include "DisplayModePopoverModel.h"
#include "MirroredValue.h"

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

class PlayerManager;

// The display menu button: its symbol follows the display mode; a click opens the display-mode panel
// above the button and a second click closes it; while the panel is open every change of mode,
// configuration or displays refreshes its content in place.
//
// Pressing the button of an open panel takes activation from the panel, whose dismissal then runs
// before the release's tap: a dismissal caused by that press is the click's close, so the tap does not
// open the panel again.
class HUDDisplayMenuModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString symbolName READ symbolName NOTIFY displayModeChanged)
    Q_PROPERTY(bool isShowing READ isShowing NOTIFY isShowingChanged)
    Q_PROPERTY(DisplayModePopoverModel* popover READ popover CONSTANT)
    Q_PROPERTY(DisplayModePanelController* panelController READ panelController CONSTANT)
    Q_PROPERTY(ButtonScreenFrameAnchor* anchor READ anchor WRITE setAnchor NOTIFY anchorChanged)
    Q_PROPERTY(QQuickItem* content READ content WRITE setContent NOTIFY contentChanged)

public:
    explicit HUDDisplayMenuModel(QObject* parent = nullptr);
    explicit HUDDisplayMenuModel(PlayerManager& playerManager, QObject* parent = nullptr);

    QString symbolName() const;
    bool isShowing() const { return panelController_.isShowing(); }
    DisplayModePopoverModel* popover() { return &popover_; }
    DisplayModePanelController* panelController() { return &panelController_; }
    ButtonScreenFrameAnchor* anchor() const { return anchor_; }
    void setAnchor(ButtonScreenFrameAnchor* anchor);
    QQuickItem* content() const { return content_; }
    void setContent(QQuickItem* content);

    DisplayMode displayMode() const { return displayMode_.get(); }
    // The displays in display order, as the panel lists them.
    QList<PlayerItem> sortedItems() const;
    // The button's rectangle on the screen; the zero rectangle without a marker in a window.
    QRectF anchorFrame() const;

    // The button went down.
    Q_INVOKABLE void press();
    // A click on the button.
    Q_INVOKABLE void toggle();

signals:
    void displayModeChanged();
    void isShowingChanged();
    void anchorChanged();
    void contentChanged();

private:
    void followConfiguration(const PlayerConfiguration& configuration);
    void followItems();
    void refresh();
    void showContent();

    PlayerManager& playerManager_;
    MirroredValue<DisplayMode> displayMode_{DisplayMode::individual};
    MirroredValue<QList<PlayerItem>> items_;
    MirroredValue<PlayerConfiguration> configuration_;
    DisplayModePopoverModel popover_;
    DisplayModePanelController panelController_;
    QPointer<ButtonScreenFrameAnchor> anchor_;
    QPointer<QQuickItem> content_;
    bool pressedWhileShowing_ = false;
};
