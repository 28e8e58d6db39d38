#pragma once

#include <QByteArray>

// A backend answer: its HTTP status and the whole body.
struct BackendReply {
    int status = 0;
    QByteArray body;
};
