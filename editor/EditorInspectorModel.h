#pragma once

#include "VistrelCategory.h"

#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <optional>

class VistrelEditor;

// The inspector's logic: the draft's fields stored by the shared publishing rules, whether Create is
// possible, the size warning, the thumbnail shown, and the create action.
class EditorInspectorModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QObject* editor READ editor WRITE setEditor NOTIFY changed)
    Q_PROPERTY(QString title READ title WRITE setTitle NOTIFY changed)
    Q_PROPERTY(QString tags READ tags WRITE setTags NOTIFY changed)
    Q_PROPERTY(QString details READ details WRITE setDetails NOTIFY changed)
    Q_PROPERTY(QString linkTitle READ linkTitle WRITE setLinkTitle NOTIFY changed)
    Q_PROPERTY(QString linkURL READ linkURL WRITE setLinkURL NOTIFY changed)
    // The category's identifier; empty for none.
    Q_PROPERTY(QString category READ category WRITE setCategory NOTIFY changed)
    Q_PROPERTY(QString categoryTitle READ categoryTitle NOTIFY changed)
    Q_PROPERTY(QString categorySymbol READ categorySymbol NOTIFY changed)
    // Maps of "id", "title" and "symbol", in the menu's order.
    Q_PROPERTY(QVariantList categories READ categories CONSTANT)
    Q_PROPERTY(bool isCreateDisabled READ isCreateDisabled NOTIFY changed)
    Q_PROPERTY(QString sizeWarningText READ sizeWarningText NOTIFY changed)
    Q_PROPERTY(QString createTitle READ createTitle NOTIFY changed)
    // An image URL of the draft's small thumbnail; empty without one.
    Q_PROPERTY(QString thumbnailSource READ thumbnailSource NOTIFY changed)

public:
    // What isCreateDisabled() decides on.
    struct CreateInputs {
        bool isExporting = false;
        bool isCreating = false;
        bool hasBeenCreated = false;
        bool hasVideo = false;
        QString title = {};
        bool shouldPublish = false;
        bool hasCategory = false;
        bool hasThumbnail = false;
        QString tags = {};
        qint64 estimatedFileSize = 0;
        qint64 fileSizeLimit = 0;
    };

    static constexpr double defaultThumbnailSeconds = 3.0;
    static constexpr qint64 defaultThumbnailDelayMilliseconds = 100;

    explicit EditorInspectorModel(QObject* parent = nullptr);

    QObject* editor() const;
    void setEditor(QObject* editor);

    QString title() const;
    void setTitle(const QString& title);
    QString tags() const;
    void setTags(const QString& tags);
    QString details() const;
    void setDetails(const QString& details);
    QString linkTitle() const;
    void setLinkTitle(const QString& linkTitle);
    QString linkURL() const;
    void setLinkURL(const QString& linkURL);
    QString category() const;
    void setCategory(const QString& identifier);
    QString categoryTitle() const;
    QString categorySymbol() const;
    static QVariantList categories();

    bool isCreateDisabled() const;
    QString sizeWarningText() const;
    QString createTitle() const;
    QString thumbnailSource() const;

    static bool isCreateDisabled(const CreateInputs& inputs);
    // Empty unless publishing a file over the limit.
    static QString sizeWarningText(bool shouldPublish, qint64 estimatedFileSize, qint64 fileSizeLimit);

    Q_INVOKABLE void appeared();
    Q_INVOKABLE void browse();
    Q_INVOKABLE void setThumbnailFromCurrentTime();
    Q_INVOKABLE void create();

signals:
    void changed();

private:
    qint64 limit() const;
    void scheduleDefaultThumbnail();

    QPointer<VistrelEditor> editor_;
    QList<QMetaObject::Connection> connections_;
    int thumbnailGeneration_ = 0;
    // From a default thumbnail being scheduled until its request has ended.
    bool defaultThumbnailPending_ = false;
};
