#pragma once

#include "CloudValue.h"

#include <QString>
#include <functional>

// Content-addressed asset files of a database: each stored file is named by the SHA-256 of its contents.
// Files handed out are copies in a temporary folder of this process; their callers delete them.
class CloudAssetStore {
public:
    explicit CloudAssetStore(QString folder);

    QString folder() const { return folder_; }

    // Copies the asset's file into the store and returns its digest (lower-case hexadecimal).
    // A missing or unreadable file is assetFileNotFound.
    QString importAsset(const CloudAsset& asset) const;
    // The digest of the asset's file, which is not copied. A missing or unreadable file is
    // assetFileNotFound.
    QString digestOf(const CloudAsset& asset) const;
    // A fresh copy of the stored file `digest` for the caller in `folder` (the temporary folder when
    // empty), under a new unique name with the file name suffix `suffix`.
    // A missing stored file is assetNotAvailable; contents that no longer match the digest are
    // assetFileModified, and no copy is left behind. `onCopied` hears of each piece written.
    CloudAsset exportAsset(const QString& digest, const QString& suffix, const QString& folder = {},
                           const std::function<void(qint64 copied, qint64 size)>& onCopied = {}) const;

    QString storedPath(const QString& digest) const;
    // The temporary folder of this process that receives the copies.
    static QString temporaryFolder();

private:
    QString folder_;
};
