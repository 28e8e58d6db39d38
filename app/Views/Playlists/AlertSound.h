#pragma once

// The system's alert sound, played when a key cannot do what it asks.
class AlertSound {
public:
    virtual ~AlertSound() = default;
    virtual void play() = 0;
};
