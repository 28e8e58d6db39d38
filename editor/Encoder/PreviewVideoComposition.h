#pragma once

#include <QSize>

extern "C" {
#include <libavutil/rational.h>
}

// How a preview clip's window is shown: at the preview frame rate, upright at the render size.
struct PreviewVideoComposition {
    AVRational frameRate{0, 1};
    QSize renderSize; // the window's picture turned upright, in square pixels
};
