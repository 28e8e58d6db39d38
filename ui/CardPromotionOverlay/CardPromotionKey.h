#pragma once

#include "AnyRoute.h"

// A card's identifier in card promotion: any value, kept with its own type, so that hosts and sources
// agree on identifiers without sharing a type (strings, integers, registered gadgets).
using CardPromotionKey = AnyRoute;
