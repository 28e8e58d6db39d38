#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

// The state behind OverlayView: whether the card is shown as visible (false until the view appears,
// which plays the entrance again after every disappearance) and the close button's request to be
// dismissed. The view never removes itself; whoever shows it handles `dismiss`.
class OverlayViewModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(
        bool showCloseButton READ showCloseButton WRITE setShowCloseButton NOTIFY showCloseButtonChanged)
    Q_PROPERTY(bool isVisible READ isVisible NOTIFY isVisibleChanged)

public:
    explicit OverlayViewModel(QObject* parent = nullptr);

    bool showCloseButton() const { return showCloseButton_; }
    void setShowCloseButton(bool show);
    bool isVisible() const { return isVisible_; }

    Q_INVOKABLE void appear();
    Q_INVOKABLE void disappear();
    // The close button's action: asks for dismissal once per press and leaves the visible state alone.
    Q_INVOKABLE void close();

signals:
    void showCloseButtonChanged();
    void isVisibleChanged();
    void dismiss();

private:
    void setVisible(bool visible);

    bool showCloseButton_ = false;
    bool isVisible_ = false;
};
