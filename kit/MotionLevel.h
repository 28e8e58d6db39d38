#pragma once

#include <QList>
#include <QString>
#include <optional>

// A class of motion, stored as its raw string in a vistrel record. `static_` is the case "static".
enum class MotionLevel { static_, slow, medium, dynamic };

QString toRaw(MotionLevel level);
// Nothing for a text other than the four raw values.
std::optional<MotionLevel> motionLevelFromRaw(const QString& raw);
QString title(MotionLevel level);
const QList<MotionLevel>& allMotionLevels();
// The level of a motion estimate (0…1): below 0.1 static, below 0.3 slow, below 0.6 medium, else
// dynamic (a value that is not a number too).
MotionLevel motionLevel(double forMotion);
