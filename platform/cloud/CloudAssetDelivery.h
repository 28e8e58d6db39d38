#pragma once

#include <QString>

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

    static CloudAssetDelivery none() { return {Kind::none, {}}; }
    static CloudAssetDelivery into(const QString& folder) { return {Kind::copiesInFolder, folder}; }
    CloudAssetDelivery later() const { return {kind, folder, true}; }
};
