#pragma once

#include <QImage>

class QScreen;

// Keeps a still as a screen's snapshot and sets it as the screen's desktop picture. Throws an Error
// when it cannot (a screen without an identity, for one).
class SnapshotApplier {
public:
    virtual ~SnapshotApplier() = default;
    virtual void applySnapshot(const QImage& image, QScreen* screen) = 0;
};
