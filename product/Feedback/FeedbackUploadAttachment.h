#pragma once

#include "FeedbackCoding.h"

#include <QByteArray>
#include <QJsonObject>
#include <QMetaType>
#include <QString>
#include <optional>

// One file that goes with a new report. Its JSON form carries the bytes as Base64 under "dataBase64";
// the backend receives files only in the multipart form.
struct FeedbackUploadAttachment {
    Q_GADGET
    Q_PROPERTY(QString filename MEMBER filename CONSTANT)
    Q_PROPERTY(qsizetype size READ size CONSTANT)

public:
    QString filename;
    std::optional<QString> contentType;
    QByteArray data;

    FeedbackUploadAttachment() = default;
    FeedbackUploadAttachment(QString filename, std::optional<QString> contentType, QByteArray data);

    bool operator==(const FeedbackUploadAttachment&) const = default;

    qsizetype size() const { return data.size(); }

    // The date form is unused (an attachment has no dates); it lets lists of attachments share the
    // record helpers.
    QJsonObject toJson(FeedbackDateForm form = FeedbackDateForm::referenceSeconds) const;
    // "dataBase64" must be standard Base64 without line breaks; anything else is data corrupted.
    static FeedbackUploadAttachment fromJson(const QJsonValue& json, const QString& codingPath,
                                             FeedbackDateForm form = FeedbackDateForm::referenceSeconds);
};

size_t qHash(const FeedbackUploadAttachment& attachment, size_t seed = 0) noexcept;

Q_DECLARE_METATYPE(FeedbackUploadAttachment)
