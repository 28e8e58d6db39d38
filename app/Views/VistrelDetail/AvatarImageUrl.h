#pragma once

#include <QImage>
#include <QUrl>
#include <optional>

// An avatar for an Image source: the picture as a PNG data URL; empty for no picture or a null one, where
// the view shows its placeholder.
QUrl avatarImageUrl(const std::optional<QImage>& image);
