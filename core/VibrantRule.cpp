#include "VibrantRule.h"

#include "Vibrant.h"

int VibrantRule::blendMode(bool reduceTransparency, bool increasedContrast, bool dark)
{
    return int(Vibrant::blendMode(reduceTransparency, increasedContrast, dark));
}
