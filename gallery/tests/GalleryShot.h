#pragma once

#include <QImage>
#include <QString>
#include <QStringList>

// Runs vistrel-gallery PAGE with `more` and saves its screenshot as NAME.png under build/screenshots/;
// the picture in RGB32, or a null image when the gallery failed (the failure is reported as well).
QImage shoot(const QString& page, const QString& name, bool dark = false, const QStringList& more = {});
