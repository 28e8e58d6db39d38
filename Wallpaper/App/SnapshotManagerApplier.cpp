#include "SnapshotManagerApplier.h"

#include "ScreenExtensions.h"
#include "SimpleError.h"
#include "SnapshotManager.h"

#include <QScreen>

void SnapshotManagerApplier::applySnapshot(const QImage& image, QScreen* screen)
{
    if (!screen) {
        throw SimpleError(QStringLiteral("No screen for the snapshot"));
    }
    manager_.applySnapshot(image,
                           {screen->name(), screen->geometry(), ScreenExtensions::screenUuid(*screen)});
}
