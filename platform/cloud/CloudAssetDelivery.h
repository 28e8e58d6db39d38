#pragma once

#include <QString>
#include <functional>

// Where a fetch or a query puts the files of the assets it returns: a fresh copy of each in this
// process's temporary folder for the caller to delete (the default), no file at all (the asset then has
// an empty file URL), or a copy of each, under a unique name, in a folder the caller owns.
// A deferred delivery lets a query return its page before the copies are made: the caller makes them with
// CloudDatabase::deliverAssets, for instance while the next page is read. A database that cannot defer
// makes them at once, and its deliverAssets leaves the page as it is.
struct CloudAssetDelivery {
    enum class Kind { temporaryCopies, none, copiesInFolder };

    Kind kind = Kind::temporaryCopies;
    QString folder; // copiesInFolder: an existing folder
    bool deferred = false;
    // Told after each piece of a copy is written, on the thread that copies: the bytes of that file
    // copied so far and its size.
    std::function<void(qint64 copied, qint64 size)> onCopied;

    static CloudAssetDelivery none() { return {Kind::none, {}, false, {}}; }
    static CloudAssetDelivery into(const QString& folder)
    {
        return {Kind::copiesInFolder, folder, false, {}};
    }
    CloudAssetDelivery later() const { return {kind, folder, true, onCopied}; }
};
