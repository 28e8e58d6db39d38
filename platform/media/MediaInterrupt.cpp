#include "MediaInterrupt.h"

extern "C" {
#include <libavformat/avformat.h>
}

void MediaInterrupt::setDeadline(Clock::time_point deadline)
{
    deadline_ = deadline.time_since_epoch().count();
}

bool MediaInterrupt::isInterrupted() const
{
    const Clock::rep deadline = deadline_;
    return cancelled_ || (deadline != 0 && Clock::now().time_since_epoch().count() >= deadline);
}

void MediaInterrupt::install(AVFormatContext* context) const
{
    context->interrupt_callback.callback = &MediaInterrupt::callback;
    context->interrupt_callback.opaque = const_cast<MediaInterrupt*>(this);
}

int MediaInterrupt::callback(void* opaque)
{
    return static_cast<const MediaInterrupt*>(opaque)->isInterrupted() ? 1 : 0;
}
