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
    // The old form's view goes first; its model outlives it until the loop runs again.
    if (PublishVistrelViewModel* shown = std::exchange(viewModel_, nullptr)) {
        emit viewModelChanged();
        shown->deleteLater();
    }
    if (!vistrelId.isEmpty()) {
        viewModel_ = new PublishVistrelViewModel(controller_, vistrelId, close_, this);
        emit viewModelChanged();
    }
}
