#pragma once

#include "SnapshotApplier.h"

class SnapshotManager;

// The players' way to the snapshot manager.
class SnapshotManagerApplier : public SnapshotApplier {
public:
    explicit SnapshotManagerApplier(SnapshotManager& manager) : manager_(manager) {}

    void applySnapshot(const QImage& image, QScreen* screen) override;

private:
    SnapshotManager& manager_;
};
