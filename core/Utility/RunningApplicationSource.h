#pragma once

#include "Cancellable.h"
#include "RunningApplication.h"

#include <QList>
#include <QObject>
#include <functional>
#include <memory>

// Where running applications come from: the system's process table, or a scripted double in tests.
class RunningApplicationSource {
public:
    virtual ~RunningApplicationSource() = default;

    // This user's processes now, those of a bundle only when they run in this session. Called on a
    // worker thread, one call at a time.
    virtual QList<RunningApplication> runningApplications() = 0;
    // Calls `terminated` once, on the context's thread, when the process ends; soon after the call when
    // it has ended already (or its pid now names another process). Stops when the handle goes.
    virtual Cancellable observeTermination(const RunningApplication& application, QObject* context,
                                           std::function<void()> terminated) = 0;

    // The process table of this machine, shared.
    static std::shared_ptr<RunningApplicationSource> system();
};
