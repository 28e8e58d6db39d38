#pragma once

struct AVFrame;

// Turns planar video frames by quarter turns, clockwise, plane by plane (8 or 16 bits a sample; chroma
// subsampled alike both ways, as 4:2:0 is); the result keeps the frame's timing.
class FrameTurner {
public:
    FrameTurner() = delete;

    // `turned` gets its own buffers. Throws MediaError when they cannot be had or the format is not
    // planar.
    static void turn(const AVFrame* frame, int clockwiseDegrees, AVFrame* turned);
};
