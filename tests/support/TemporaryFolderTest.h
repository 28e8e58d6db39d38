#pragma once

#include "EnvironmentOverride.h"

#include <QString>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// A test fixture that gives each test its own folder and points every location the system
// writes to (XDG folders, HOME, system wallpaper stores, cloud database, daemon socket) inside it.
class TemporaryFolderTest : public ::testing::Test {
protected:
    TemporaryFolderTest();

    // Absolute path of `relative` inside the test's folder.
    QString path(const QString& relative = {}) const;
    // Creates the folder `relative` (and its parents) and returns its path.
    QString makeFolder(const QString& relative) const;
    // Writes `contents` to the file `relative`, creating parent folders, and returns its path.
    QString writeFile(const QString& relative, const QByteArray& contents) const;

    QTemporaryDir root_;
    EnvironmentOverride environment_;
};
