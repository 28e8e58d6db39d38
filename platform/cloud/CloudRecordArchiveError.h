#pragma once

#include "Error.h"

// A record archive that cannot be read.
class CloudRecordArchiveError : public Error {
public:
    enum class Kind {
        tooLarge,           // more bytes than the decoder reads
        notAnArchive,       // not a binary property list in the archive's envelope
        unsupportedVersion, // an archive of another format version
        rootIsNotARecord,   // a well-formed archive whose root object is something else
        malformedRecord,    // the root claims to be a record but does not decode as one
    };

    CloudRecordArchiveError(Kind kind, QString message);

    Kind kind() const { return kind_; }

    QString localizedDescription() const override;
    QString typeName() const override;
    int code() const override;

private:
    Kind kind_;
    QString message_;
};
