#include "VideoAsset.h"

VideoAsset::VideoAsset(QUrl url, VideoInfo info, QString checksum, QString sourceChecksum)
    : url_(std::move(url)), info_(info), checksum_(std::move(checksum)),
      sourceChecksum_(std::move(sourceChecksum))
{
}

bool VideoAsset::operator==(const VideoAsset& other) const
{
    return url_ == other.url_ && info_ == other.info_ && checksum_ == other.checksum_ &&
           sourceChecksum_ == other.sourceChecksum_;
}
