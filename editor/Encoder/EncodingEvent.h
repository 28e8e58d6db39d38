#pragma once

#include "EncodingFailure.h"

#include <functional>
#include <optional>

// What a job tells its caller: a progress fraction, its failure, or that the output is written.
struct EncodingEvent {
    enum class Kind { progress, failed, completed };

    Kind kind = Kind::progress;
    double progress = 0;
    std::optional<EncodingFailure> error;

    static EncodingEvent progressed(double fraction) { return {Kind::progress, fraction, std::nullopt}; }
    static EncodingEvent failed(const EncodingFailure& failure) { return {Kind::failed, 0, failure}; }
    static EncodingEvent completed() { return {Kind::completed, 0, std::nullopt}; }
};

using EncodingCallback = std::function<void(const EncodingEvent& event)>;
