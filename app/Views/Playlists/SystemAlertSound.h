#pragma once

#include "AlertSound.h"

// The display server's bell.
class SystemAlertSound : public AlertSound {
public:
    void play() override;
};
