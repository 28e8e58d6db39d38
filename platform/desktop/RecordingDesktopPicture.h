#pragma once

#include "DesktopPictureSetter.h"

#include <QList>
#include <optional>

// Stands in for the desktop in tests: records every picture set, and whether its file existed then;
// can be told to refuse.
class RecordingDesktopPicture : public DesktopPictureSetter {
public:
    struct Call {
        QString imageFile;
        DesktopScreen screen;
        bool fileExisted = false;
    };

    void setDesktopImageURL(const QString& imageFile, const DesktopScreen& screen) override;

    // With a message, every later call throws DesktopPictureError (commandFailed) with it and records
    // nothing.
    void setFailure(const std::optional<QString>& message) { failure_ = message; }

    QList<Call> calls() const { return calls_; }

private:
    QList<Call> calls_;
    std::optional<QString> failure_;
};
