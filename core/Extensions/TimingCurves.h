#pragma once

#include <QEasingCurve>

// The platform's named timing functions as cubic Bézier curves, each made once.
namespace TimingCurves {

// cubic-bezier(0.42, 0, 0.58, 1)
const QEasingCurve& easeInEaseOut();
// cubic-bezier(0, 0, 0.58, 1)
const QEasingCurve& easeOut();
// cubic-bezier(0.42, 0, 1, 1)
const QEasingCurve& easeIn();

} // namespace TimingCurves
