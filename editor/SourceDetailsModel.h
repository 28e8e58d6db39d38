#pragma once

#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

class SourceAssetInfo;
class VideoOutputInfo;
class VistrelEditor;

// The source and target comparison of the asset view: six rows of a symbol and two texts, for the
// movie brought in and the movie the editor will write.
class SourceDetailsModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QObject* editor READ editor WRITE setEditor NOTIFY rowsChanged)
    Q_PROPERTY(bool includeAudio READ includeAudio WRITE setIncludeAudio NOTIFY rowsChanged)
    // Maps of "icon", "source" and "target".
    Q_PROPERTY(QVariantList rows READ rows NOTIFY rowsChanged)

public:
    struct Row {
        QString icon;
        QString source;
        QString target;
        bool operator==(const Row&) const = default;
    };

    explicit SourceDetailsModel(QObject* parent = nullptr);

    QObject* editor() const;
    void setEditor(QObject* editor);
    bool includeAudio() const { return includeAudio_; }
    void setIncludeAudio(bool includeAudio);

    QList<Row> detailRows() const;
    QVariantList rows() const;

    // "%.1f Mbps" of the bit rate, else of the size over the duration, else "Unknown".
    static QString sourceBitrateText(double bitrate, qint64 fileSize, double duration);
    static QString megabitsText(double bitsPerSecond);
    static QString frameRateText(double framesPerSecond);
    // Whole minutes and two-digit seconds, never hours; a time that is no finite count of seconds reads 0:00.
    static QString formatDuration(double seconds);
    static QString sizeText(qint64 width, qint64 height);
    static QString targetAudioText(bool sourceHasAudio, bool includeAudio);

signals:
    void rowsChanged();

private:
    QPointer<VistrelEditor> editor_;
    QList<QMetaObject::Connection> connections_;
    bool includeAudio_ = true;
};
