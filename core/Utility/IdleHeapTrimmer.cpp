/*
 * Each call of activity restarts a single-shot timer, so the trim runs only after a full quiet
 * interval; an empty Trim falls back to trimHeap.
 */
#include "IdleHeapTrimmer.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

IdleHeapTrimmer::IdleHeapTrimmer(std::chrono::milliseconds quiet, Trim trim, QObject* parent)
    : QObject(parent), trim_(trim ? std::move(trim) : Trim(&IdleHeapTrimmer::trimHeap))
{
    quietTimer_.setSingleShot(true);
    quietTimer_.setInterval(quiet);
    connect(&quietTimer_, &QTimer::timeout, this, [this] { trim_(); });
}

void IdleHeapTrimmer::activity()
{
    quietTimer_.start();
}

void IdleHeapTrimmer::trimHeap()
{
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}
