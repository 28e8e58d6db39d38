#pragma once

#include "Asset.h"
#include "VideoInfo.h"

// An encoded wallpaper video.
class VideoAsset : public Asset {
public:
    // `checksum` is the lower-case hexadecimal SHA-256 of the whole encoded file before it is scrambled
    // (the key of its scrambling); `sourceChecksum` the same digest of the imported source movie.
    VideoAsset(QUrl url, VideoInfo info, QString checksum, QString sourceChecksum);

    QUrl url() const override { return url_; }
    QString checksum() const override { return checksum_; }
    const VideoInfo& info() const { return info_; }
    QString sourceChecksum() const { return sourceChecksum_; }

    bool operator==(const VideoAsset& other) const;

private:
    QUrl url_;
    VideoInfo info_;
    QString checksum_;
    QString sourceChecksum_;
};
