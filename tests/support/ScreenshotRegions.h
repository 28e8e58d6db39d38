#pragma once

#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QRectF>
#include <QString>

// Saves a screenshot as "<folder>/<name>.png" beside "<name>.json", the rectangles of its key regions
// in the image's pixels, for the reviewer and for later pixel checks. False when either file fails.
inline bool saveScreenshot(const QString& folder, const QString& name, const QImage& image,
                           const QMap<QString, QRectF>& regions)
{
    QDir().mkpath(folder);
    QJsonObject described;
    for (auto region = regions.begin(); region != regions.end(); ++region) {
        const QRectF& r = region.value();
        described.insert(
            region.key(),
            QJsonObject{{"x", r.x()}, {"y", r.y()}, {"width", r.width()}, {"height", r.height()}});
    }
    QFile json(folder + QLatin1Char('/') + name + QStringLiteral(".json"));
    return image.save(folder + QLatin1Char('/') + name + QStringLiteral(".png")) &&
           json.open(QIODevice::WriteOnly) && json.write(QJsonDocument(described).toJson()) > 0;
}
