#pragma once

#include "Error.h"

// A media file that cannot be opened, probed or decoded.
class MediaError : public Error {
public:
    MediaError(QString path, QString reason);

    QString path() const { return path_; }
    QString reason() const { return reason_; }

    QString localizedDescription() const override;
    QString typeName() const override;

private:
    QString path_;
    QString reason_;
};
