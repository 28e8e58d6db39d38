#pragma once

#include "PublishVistrelViewModel.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>
#include <functional>

class PublishController;

// The publish form while the window presents it: a fresh form model each time a vistrel is put up for
// publication, so every form starts from the stored values, and none while none is. Main thread.
class PublishVistrelSheet : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the window")
    Q_PROPERTY(PublishVistrelViewModel* viewModel READ viewModel NOTIFY viewModelChanged)

public:
    // `close` ends the presentation (the router's publishVistrel becomes none).
    PublishVistrelSheet(PublishController& controller, std::function<void()> close,
                        QObject* parent = nullptr);

    PublishVistrelViewModel* viewModel() const { return viewModel_; }
    // Presents the form of the vistrel; an empty identifier closes the form.
    void present(const QString& vistrelId);

signals:
    void viewModelChanged();

private:
    PublishController& controller_;
    std::function<void()> close_;
    PublishVistrelViewModel* viewModel_ = nullptr;
    PublishVistrelViewModel* closed_ = nullptr;
};
