#pragma once

#include "Error.h"

// A movie that cannot be encoded or written: the encoder cannot be opened, or the muxer refuses.
class MediaEncodeError : public Error {
public:
    enum class Stage { session, write };

    MediaEncodeError(Stage stage, QString reason);

    Stage stage() const { return stage_; }
    QString reason() const { return reason_; }

    QString localizedDescription() const override;
    QString typeName() const override;

private:
    Stage stage_;
    QString reason_;
};
