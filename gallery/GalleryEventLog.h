#pragma once

#include <QObject>
#include <QString>

// Prints the callbacks a page reports, one line each, when the gallery runs with --events.
class GalleryEventLog : public QObject {
    Q_OBJECT

public:
    explicit GalleryEventLog(bool enabled, QObject* parent = nullptr) : QObject(parent), enabled_(enabled) {}

    Q_INVOKABLE void report(const QString& line) const;

private:
    bool enabled_;
};
