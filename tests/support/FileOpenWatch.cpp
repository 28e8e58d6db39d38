#include "FileOpenWatch.h"

#include <QFile>
#include <sys/inotify.h>
#include <unistd.h>

FileOpenWatch::FileOpenWatch(const QString& path) : descriptor_(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
{
    if (descriptor_ >= 0) {
        watch_ = ::inotify_add_watch(descriptor_, QFile::encodeName(path).constData(), IN_OPEN);
    }
}

FileOpenWatch::~FileOpenWatch()
{
    if (descriptor_ >= 0) {
        ::close(descriptor_);
    }
}

bool FileOpenWatch::wasOpened()
{
    bool opened = false;
    alignas(inotify_event) char buffer[4096];
    for (;;) {
        const ssize_t length = ::read(descriptor_, buffer, sizeof buffer);
        if (length <= 0) {
            return opened;
        }
        for (ssize_t at = 0; at < length;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
            opened = opened || (event->mask & IN_OPEN) != 0;
            at += ssize_t(sizeof(inotify_event) + event->len);
        }
    }
}
