#pragma once

#include "PublishController.h"

#include <QObject>
#include <QStringList>
#include <QUrl>
#include <QtQml/qqmlregistration.h>
#include <functional>

// The publish form's state for one stored vistrel: the edited fields as stored (each field shows what
// is typed; the model keeps the normalised value), whether it may be published, and the run's state
// from the publish controller.
class PublishVistrelViewModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made for one vistrel by the window")
    Q_PROPERTY(QString title READ title WRITE setTitle NOTIFY fieldsChanged)
    Q_PROPERTY(int categoryIndex READ categoryIndex WRITE setCategoryIndex NOTIFY fieldsChanged)
    Q_PROPERTY(QString categoryLabel READ categoryLabel NOTIFY fieldsChanged)
    Q_PROPERTY(QString categorySymbol READ categorySymbol NOTIFY fieldsChanged)
    Q_PROPERTY(QStringList categoryNames READ categoryNames CONSTANT)
    Q_PROPERTY(QStringList categorySymbols READ categorySymbols CONSTANT)
    Q_PROPERTY(QString tagsCSV READ tagsCSV NOTIFY fieldsChanged)
    Q_PROPERTY(QString details READ details NOTIFY fieldsChanged)
    Q_PROPERTY(QString linkTitle READ linkTitle NOTIFY fieldsChanged)
    Q_PROPERTY(QString linkURL READ linkURL NOTIFY fieldsChanged)
    Q_PROPERTY(bool canPublish READ canPublish NOTIFY fieldsChanged)
    Q_PROPERTY(bool isPublishing READ isPublishing NOTIFY publishingChanged)
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY errorMessageChanged)
    Q_PROPERTY(QUrl thumbnailSource READ thumbnailSource CONSTANT)

public:
    // `dismiss` closes the form (the router's publishVistrel becomes none).
    PublishVistrelViewModel(PublishController& controller, QString vistrelId, std::function<void()> dismiss,
                            QObject* parent = nullptr);

    QString vistrelId() const { return vistrelId_; }
    QString title() const { return fields_.title; }
    void setTitle(const QString& title);
    int categoryIndex() const;
    // -1 (or any index outside the categories) chooses none.
    void setCategoryIndex(int index);
    QString categoryLabel() const;
    QString categorySymbol() const;
    static QStringList categoryNames();
    static QStringList categorySymbols();
    QString tagsCSV() const { return fields_.tagsCSV; }
    QString details() const { return fields_.details; }
    QString linkTitle() const { return fields_.linkTitle; }
    QString linkURL() const { return fields_.linkURL; }
    const PublishController::Fields& fields() const { return fields_; }
    bool canPublish() const;
    bool isPublishing() const { return controller_.isPublishing(vistrelId_); }
    // The failure of a run that ended while this form was shown; none when the form is made.
    QString errorMessage() const { return errorMessage_; }
    QUrl thumbnailSource() const { return thumbnailSource_; }

    // What the user typed into each field.
    Q_INVOKABLE void setTagsInput(const QString& text);
    Q_INVOKABLE void setDetailsInput(const QString& text);
    Q_INVOKABLE void setLinkTitleInput(const QString& text);
    Q_INVOKABLE void setLinkURLInput(const QString& text);

    Q_INVOKABLE void publish();
    Q_INVOKABLE void dismiss();

signals:
    void fieldsChanged();
    void publishingChanged();
    void errorMessageChanged();

private:
    PublishController& controller_;
    QString vistrelId_;
    std::function<void()> dismiss_;
    PublishController::Fields fields_;
    QUrl thumbnailSource_;
    QString errorMessage_;
};
