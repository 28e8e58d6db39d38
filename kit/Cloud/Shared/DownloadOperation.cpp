/*
 * Turns a download's state into the text shown by the state property; a value outside the three
 * cases gives a null string.
 */
#include "DownloadOperation.h"

QString DownloadOperation::stateText() const
{
    return toRaw(state_);
}

QString toRaw(DownloadOperation::State state)
{
    switch (state) {
    case DownloadOperation::State::pending:
        return QStringLiteral("pending");
    case DownloadOperation::State::downloading:
        return QStringLiteral("downloading");
    case DownloadOperation::State::completed:
        return QStringLiteral("completed");
    }
    return {};
}
