#pragma once

#include "Clock.h"

#include <functional>

// Runs `work` once on the main thread, no earlier than `seconds` from now. A delay of 0 or less (or
// not a number) runs it on a later turn of the event loop, never inside this call. It cannot be
// cancelled: `work`, and what it holds, is kept until it has run or the application ends.
// Callable from any thread once the application object exists; `clock` must outlive the work.
void afterDelay(double seconds, std::function<void()> work, Clock& clock = Clock::system());
