#pragma once

#include <QObject>
#include <QTimer>
#include <functional>

// Gives the heap's free pages back to the system once the program has been quiet for a while after a
// burst of work: the software renderer's shader compilations and the start's decoding free tens of
// megabytes that the allocator would otherwise keep resident. Call `activity()` on every frame drawn;
// each burst followed by `quiet` of rest is trimmed once.
class IdleHeapTrimmer : public QObject {
    Q_OBJECT
public:
    using Trim = std::function<void()>;

    explicit IdleHeapTrimmer(std::chrono::milliseconds quiet = std::chrono::seconds(1), Trim trim = {},
                             QObject* parent = nullptr);

    void activity();

    // The C library's own trim (nothing where it has none).
    static void trimHeap();

private:
    QTimer quietTimer_;
    Trim trim_;
};
