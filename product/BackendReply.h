#pragma once

#include <QByteArray>

// A successful backend answer: a status within 200 to 299 and the whole body.
struct BackendReply {
    int status = 0;
    QByteArray body;
};
