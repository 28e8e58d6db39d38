#pragma once

#include "SteppingAnimationDriver.h"

// Qt's animation clock, moved by hand; a fixture's first base, so that it is made before the test's first
// window, whose render loop would otherwise drive the animations itself.
struct SteppedClock {
    SteppingAnimationDriver clock;
};
