#include "OverlayViewModel.h"

OverlayViewModel::OverlayViewModel(QObject* parent) : QObject(parent) {}

void OverlayViewModel::setShowCloseButton(bool show)
{
    if (showCloseButton_ != show) {
        showCloseButton_ = show;
        emit showCloseButtonChanged();
    }
}

void OverlayViewModel::appear()
{
    setVisible(true);
}

void OverlayViewModel::disappear()
{
    setVisible(false);
}

void OverlayViewModel::close()
{
    emit dismiss();
}

void OverlayViewModel::setVisible(bool visible)
{
    if (isVisible_ != visible) {
        isVisible_ = visible;
        emit isVisibleChanged();
    }
}
