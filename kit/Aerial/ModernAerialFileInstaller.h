#pragma once

#include "Clock.h"

#include <QList>
#include <QUrl>
#include <optional>

// Prepares media for the modern store as complete hidden copies beside their destinations; the staging
// run moves them into place once everything is ready. Unchanged destinations are left alone.
class ModernAerialFileInstaller {
public:
    ModernAerialFileInstaller() = delete;

    struct PreparedReplacement {
        QUrl temporaryURL;
        QUrl destinationURL;
        bool operator==(const PreparedReplacement&) const = default;
    };

    // None when the destination already holds the source's bytes. With `refreshModificationDate`, the copy
    // is dated the later of this second and one second after the destination's date.
    static std::optional<PreparedReplacement> prepareReplacement(const QUrl& source, const QUrl& destination,
                                                                 bool refreshModificationDate,
                                                                 const Clock& clock = Clock::system());
    // Removes the temporary files that still exist; never fails.
    static void discardTemporaryFiles(const QList<PreparedReplacement>& replacements);
};
