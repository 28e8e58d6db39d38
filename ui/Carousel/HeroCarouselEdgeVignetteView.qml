import QtQuick
import Vistrel.UI

// The carousel's fixed darkening of the top edge and both sides: the hero media's vignette itself.
AtmosphericHeroMediaVignetteView {}
