#pragma once

#include <QColor>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

// What a submission's status badge shows: the status's label and the desktop's colour for it in the light
// or the dark appearance (a missing or unknown status reads as pending) and the popover text of a stored
// rejection reason.
class SubmissionBadge : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    Q_INVOKABLE static QString label(const QString& rawStatus);
    Q_INVOKABLE static QColor color(const QString& rawStatus, bool dark);
    // Empty for no reason or one this version does not know: then no info button is shown.
    Q_INVOKABLE static QString reasonText(const QString& rawReason);
};
