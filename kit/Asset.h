#pragma once

#include <QString>
#include <QUrl>

// A media file that a draft can carry.
class Asset {
public:
    virtual ~Asset() = default;

    // Where the media file lies on disk.
    virtual QUrl url() const = 0;
    // The file's digest.
    virtual QString checksum() const = 0;

protected:
    Asset() = default;
    Asset(const Asset&) = default;
    Asset& operator=(const Asset&) = default;
};
