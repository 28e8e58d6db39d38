#include "MotionLevel.h"

QString toRaw(MotionLevel level)
{
    switch (level) {
    case MotionLevel::static_:
        return QStringLiteral("static");
    case MotionLevel::slow:
        return QStringLiteral("slow");
    case MotionLevel::medium:
        return QStringLiteral("medium");
    case MotionLevel::dynamic:
        return QStringLiteral("dynamic");
    }
    return {};
}

QString title(MotionLevel level)
{
    switch (level) {
    case MotionLevel::static_:
        return QStringLiteral("Static");
    case MotionLevel::slow:
        return QStringLiteral("Slow");
    case MotionLevel::medium:
        return QStringLiteral("Medium");
    case MotionLevel::dynamic:
        return QStringLiteral("Dynamic");
    }
    return {};
}

MotionLevel motionLevel(double forMotion)
{
    if (forMotion < 0.1) {
        return MotionLevel::static_;
    }
    if (forMotion < 0.3) {
        return MotionLevel::slow;
    }
    if (forMotion < 0.6) {
        return MotionLevel::medium;
    }
    return MotionLevel::dynamic;
}
