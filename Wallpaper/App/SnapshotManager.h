#pragma once

#include "Bundle.h"
#include "ScreenInfo.h"

#include <QImage>
#include <QObject>
#include <QThreadPool>
#include <QUuid>
#include <optional>

class DesktopPictureSetter;

// Sets still snapshots of the players as the screens' desktop pictures while aerial creation is off.
// Each snapshot is encoded and written off the main thread as "<screen UUID>-<UUID>.png" in the
// agent's "Snapshots" folder (under a temporary name, then renamed), and set on the main thread. A
// screen's previous picture is removed only once its replacement has been set, so the folder holds
// about one file per screen and the desktop never shows a file that is gone. Saves run one at a time
// in the order asked, so a screen ends with its latest snapshot.
class SnapshotManager : public QObject {
    Q_OBJECT

public:
    // Over the agent's bundle and the session's desktop.
    static SnapshotManager& shared();

    // Sets up the folder at once (see setupSnapshotsDirectory()).
    SnapshotManager(const Bundle& bundle, DesktopPictureSetter& setter, QObject* parent = nullptr);
    ~SnapshotManager() override;

    std::optional<QString> snapshotsDir() const { return snapshotsDir_; }

    // Saves the image and then sets it as the screen's desktop picture; returns before the file is
    // written. Throws SimpleError when the screen has no UUID.
    void applySnapshot(const QImage& image, const ScreenInfo& screen);
    // Writes the image as a new PNG file of the screen and returns its path; callable from any thread.
    // Throws SimpleError or FileError.
    QString saveSnapshot(const QImage& image, const QUuid& screenUUID) const;
    // Sets the file as the screen's desktop picture, then removes the screen's earlier snapshots; a
    // failure is logged.
    void applyWallpaper(const QString& imageFile, const ScreenInfo& screen);

private:
    // Obtains the folder and empties it, except for the newest snapshot of each screen, which the
    // desktop may still show until that screen's next picture is set. Nothing on failure.
    std::optional<QString> setupSnapshotsDirectory(const Bundle& bundle);

    DesktopPictureSetter& setter_;
    QThreadPool pool_;
    // Set once, before any save; only read afterwards.
    std::optional<QString> snapshotsDir_;
};
