#pragma once

#include "Notice.h"

#include <QByteArray>
#include <QList>

// The answer of "getAnnouncements": a required list of notices.
struct GetNoticesResponse {
    QList<Notice> notices;

    // Throws DecodingError, with the key path, for anything that is not a valid response.
    static GetNoticesResponse fromJson(const QByteArray& body);
};
