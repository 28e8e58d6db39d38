#pragma once

// HEIC/HEIF support for Qt's image I/O in this process.
class HeifImageFormat {
public:
    HeifImageFormat() = delete;

    // Makes "heic"/"heif" known to QImageReader, QImageWriter and QML Image. Programs call it once at
    // start; calling it again does nothing. Safe from any thread.
    static void registerPlugin();
};
