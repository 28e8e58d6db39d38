#pragma once

#include "VistrelCategory.h"

#include "AnyAsset.h"

#include <QByteArray>
#include <QString>
#include <QUrl>
#include <optional>

// The wallpaper the editor is creating, handed to the library to be saved and perhaps published.
// Every member has a default (initialised with `= {}` so that designated initialisers may leave any
// out): `VistrelDraft{}` is an empty draft, `VistrelDraft{.title = …}` sets only the title.
struct VistrelDraft {
    // The still images and preview clips of a draft.
    struct Thumbnail {
        QByteArray data = {};      // small thumbnail, HEIC
        QByteArray largeData = {}; // large thumbnail, HEIC
        double timestamp = 0;      // seconds into the video of the frame shown
        std::optional<QUrl> previewURL = {};
        std::optional<QUrl> largePreviewURL = {};

        bool operator==(const Thumbnail& other) const = default;
    };

    // The identifier the draft is saved as; a new draft has none and gets a fresh UUID when saved.
    std::optional<QString> identifier = {};
    QString title = {};
    QString details = {};
    std::optional<VistrelCategory> category = {};
    // Comma-separated, as typed.
    QString tags = {};
    QString linkTitle = {};
    QString linkURL = {};
    // The encoded video, a VideoAsset.
    std::optional<AnyAsset> asset = {};
    std::optional<Thumbnail> thumbnail = {};

    bool operator==(const VistrelDraft& other) const = default;
};
