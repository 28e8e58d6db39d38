#pragma once

#include <QString>

// What one job moved: frames read from the source, handed out by the encoder and written.
struct FrameCounts {
    QString encoder; // the encoder's name; "copy" for a remux
    qint64 read = 0;
    qint64 encoded = 0;
    qint64 written = 0;
};
