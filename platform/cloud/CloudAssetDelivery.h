#pragma once

#include <QString>

// Where a fetch or a query puts the files of the assets it returns: a fresh copy of each in this
// process's temporary folder for the caller to delete (the default), no file at all (the asset then has
// an empty file URL), or a copy of each, under a unique name, in a folder the caller owns.
struct CloudAssetDelivery {
    enum class Kind { temporaryCopies, none, copiesInFolder };

    Kind kind = Kind::temporaryCopies;
    QString folder; // copiesInFolder: an existing folder

    static CloudAssetDelivery none() { return {Kind::none, {}}; }
    static CloudAssetDelivery into(const QString& folder) { return {Kind::copiesInFolder, folder}; }
};
