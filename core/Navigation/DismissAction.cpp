#include "DismissAction.h"

DismissAction::DismissAction(QObject& presentation, std::function<void(QObject&)> dismiss, QObject* parent)
    : QObject(parent), presentation_(&presentation), dismiss_(std::move(dismiss))
{
}

void DismissAction::dismiss()
{
    if (QObject* presentation = presentation_.data()) {
        dismiss_(*presentation);
    }
}
