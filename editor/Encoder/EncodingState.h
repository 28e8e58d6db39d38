#pragma once

#include <QString>

// Where the encoder's current job is.
enum class EncodingState { idle, analyzing, encoding, writing, completed, failed };

inline QString toString(EncodingState state)
{
    switch (state) {
    case EncodingState::idle:
        return QStringLiteral("idle");
    case EncodingState::analyzing:
        return QStringLiteral("analyzing");
    case EncodingState::encoding:
        return QStringLiteral("encoding");
    case EncodingState::writing:
        return QStringLiteral("writing");
    case EncodingState::completed:
        return QStringLiteral("completed");
    case EncodingState::failed:
        return QStringLiteral("failed");
    }
    return {};
}
