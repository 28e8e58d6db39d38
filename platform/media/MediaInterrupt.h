#pragma once

#include <atomic>
#include <chrono>

struct AVFormatContext;

// The deadline and cancel flag of one media job. Readers test it between reads and FFmpeg's own waits
// ask it through the demuxer's interrupt callback, so a job that hangs on its input stops in time.
class MediaInterrupt {
public:
    using Clock = std::chrono::steady_clock;

    void setDeadline(Clock::time_point deadline);
    void cancel() { cancelled_ = true; }
    bool isInterrupted() const;

    // Makes FFmpeg ask this object while it waits on `context`'s input.
    void install(AVFormatContext* context) const;

private:
    static int callback(void* opaque);

    std::atomic<bool> cancelled_ = false;
    std::atomic<Clock::rep> deadline_ = 0; // 0: none
};
