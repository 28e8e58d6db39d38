#pragma once

#include <QElapsedTimer>
#include <algorithm>
#include <vector>

// The times between a window's swapped frames after a warm-up, in milliseconds, and their percentiles.
class FrameClock {
public:
    explicit FrameClock(int warmUpFrames) : warmUpFrames_(warmUpFrames) {}

    // Called at every swapped frame; gives the number of frames so far.
    int tick()
    {
        ++frames_;
        if (frames_ > warmUpFrames_) {
            times_.push_back(double(clock_.nsecsElapsed()) / 1e6);
        }
        clock_.restart();
        return frames_;
    }

    const std::vector<double>& times() const { return times_; }

    double percentile(double fraction) const
    {
        std::vector<double> sorted = times_;
        std::sort(sorted.begin(), sorted.end());
        return sorted[std::min(sorted.size() - 1, size_t(fraction * double(sorted.size())))];
    }

private:
    int warmUpFrames_;
    int frames_ = 0;
    std::vector<double> times_;
    QElapsedTimer clock_;
};
