#include "OverlayViewModel.h"

OverlayViewModel::OverlayViewModel(QObject* parent) : QObject(parent)
{
    dismissalTimer_.setSingleShot(true);
    // Not before the caller's animation of the same length ends.
    dismissalTimer_.setTimerType(Qt::PreciseTimer);
    dismissalTimer_.setInterval(dismissalDuration());
    connect(&dismissalTimer_, &QTimer::timeout, this, &OverlayViewModel::dismissingChanged);
}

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
    const bool wasDismissing = dismissing();
    dismissalTimer_.start();
    if (!wasDismissing) {
        emit dismissingChanged();
    }
    emit dismiss();
}

void OverlayViewModel::setVisible(bool visible)
{
    if (isVisible_ != visible) {
        isVisible_ = visible;
        emit isVisibleChanged();
    }
}
