// Preloaded into a player (LD_PRELOAD) to count the frames it puts on an X11 window as images, with or
// without shared memory: mpv's x11 output and ours both draw each shown frame that way. Writes
// "[PutImageFrames] frames=<count> ms=<monotonic ms>" to stderr once a second.
#include <X11/Xlib.h>
#include <X11/extensions/XShm.h>
#include <atomic>
#include <cstdio>
#include <ctime>
#include <dlfcn.h>

namespace {

std::atomic<long> frames = 0;
std::atomic<long> lastWritten = 0;

long nowMilliseconds()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return now.tv_sec * 1000 + now.tv_nsec / 1000000;
}

void countFrame()
{
    const long count = ++frames;
    const long now = nowMilliseconds();
    long last = lastWritten.load();
    if (now - last >= 1000 && lastWritten.compare_exchange_strong(last, now)) {
        std::fprintf(stderr, "[PutImageFrames] frames=%ld ms=%ld\n", count, now);
    }
}

template <typename Function> Function next(const char* name)
{
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

} // namespace

extern "C" Bool XShmPutImage(Display* display, Drawable drawable, GC gc, XImage* image, int sourceX,
                             int sourceY, int x, int y, unsigned int width, unsigned int height,
                             Bool sendEvent)
{
    static const auto real =
        next<Bool (*)(Display*, Drawable, GC, XImage*, int, int, int, int, unsigned int, unsigned int, Bool)>(
            "XShmPutImage");
    countFrame();
    return real(display, drawable, gc, image, sourceX, sourceY, x, y, width, height, sendEvent);
}

extern "C" int XPutImage(Display* display, Drawable drawable, GC gc, XImage* image, int sourceX, int sourceY,
                         int x, int y, unsigned int width, unsigned int height)
{
    static const auto real =
        next<int (*)(Display*, Drawable, GC, XImage*, int, int, int, int, unsigned int, unsigned int)>(
            "XPutImage");
    countFrame();
    return real(display, drawable, gc, image, sourceX, sourceY, x, y, width, height);
}
