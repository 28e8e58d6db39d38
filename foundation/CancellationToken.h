#pragma once

#include "CancellationError.h"

#include <atomic>
#include <memory>

// The cancellation of one task, shared by the task and whoever may supersede it: copies see the same
// flag. Tasks check it where they wait, since a coroutine cannot be cancelled from outside.
class CancellationToken {
public:
    CancellationToken() : cancelled_(std::make_shared<std::atomic<bool>>(false)) {}

    void cancel() { *cancelled_ = true; }
    bool isCancelled() const { return *cancelled_; }
    // Throws CancellationError once the token is cancelled.
    void throwIfCancelled() const
    {
        if (isCancelled()) {
            throw CancellationError();
        }
    }

private:
    std::shared_ptr<std::atomic<bool>> cancelled_;
};
