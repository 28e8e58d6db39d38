#include "PublishVistrelSheet.h"

PublishVistrelSheet::PublishVistrelSheet(PublishController& controller, std::function<void()> close,
                                         QObject* parent)
    : QObject(parent), controller_(controller), close_(std::move(close))
{
}

void PublishVistrelSheet::present(const QString& vistrelId)
{
    if (viewModel_ && viewModel_->vistrelId() == vistrelId) {
        return;
    }
    // The old form's view goes first; its model outlives it until the loop runs again. A closed form's
    // model stays until the next form is put up, since its view fades out with it.
    if (PublishVistrelViewModel* shown = std::exchange(viewModel_, nullptr)) {
        emit viewModelChanged();
        if (vistrelId.isEmpty()) {
            closed_ = shown;
        } else {
            shown->deleteLater();
        }
    }
    if (!vistrelId.isEmpty()) {
        viewModel_ = new PublishVistrelViewModel(controller_, vistrelId, close_, this);
        emit viewModelChanged();
        if (closed_) {
            std::exchange(closed_, nullptr)->deleteLater();
        }
    }
}
