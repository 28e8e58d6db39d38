#pragma once

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>
#include <optional>

class VistrelEditor;

// The asset view's settings column: the quality slider (50 to 100 in fives), the source's size, the
// estimate, and whether the estimate is over the publish limit.
class QualitySettingsModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QObject* editor READ editor WRITE setEditor NOTIFY changed)
    Q_PROPERTY(double quality READ quality NOTIFY changed)
    Q_PROPERTY(QString qualityText READ qualityText NOTIFY changed)
    Q_PROPERTY(bool showsSizes READ showsSizes NOTIFY changed)
    Q_PROPERTY(QString currentSizeText READ currentSizeText NOTIFY changed)
    Q_PROPERTY(QString estimatedSizeText READ estimatedSizeText NOTIFY changed)
    Q_PROPERTY(bool isOverLimit READ isOverLimit NOTIFY changed)
    Q_PROPERTY(double minimumQuality MEMBER minimumQuality CONSTANT)
    Q_PROPERTY(double maximumQuality MEMBER maximumQuality CONSTANT)
    Q_PROPERTY(double qualityStep MEMBER qualityStep CONSTANT)
    // The hint, as rich text with the trim symbol drawn inline.
    Q_PROPERTY(QString hintText READ hintText CONSTANT)

public:
    static constexpr double minimumQualityPercentage = 50;
    static constexpr double maximumQualityPercentage = 100;
    static constexpr double qualityStepPercentage = 5;

    explicit QualitySettingsModel(QObject* parent = nullptr);

    QObject* editor() const;
    void setEditor(QObject* editor);

    double quality() const;
    QString qualityText() const;
    bool showsSizes() const;
    QString currentSizeText() const;
    QString estimatedSizeText() const;
    bool isOverLimit() const;
    static QString hintText();

    // Hands the slider's value, put on its steps, to the encoder.
    Q_INVOKABLE void setQuality(double percentage);

    // Over the limit only while publishing, and only above it.
    static bool isOverLimit(bool shouldPublish, qint64 estimatedFileSize, qint64 limit);
    static double sliderValue(double percentage);

signals:
    void changed();

private:
    void logEstimate();

    QPointer<VistrelEditor> editor_;
    QList<QMetaObject::Connection> connections_;
    std::optional<qint64> loggedEstimate_;
    double minimumQuality = minimumQualityPercentage;
    double maximumQuality = maximumQualityPercentage;
    double qualityStep = qualityStepPercentage;
};
