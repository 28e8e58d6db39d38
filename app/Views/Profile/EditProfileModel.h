#pragma once

#include "ProfileEdits.h"

#include <QImage>
#include <QObject>
#include <QUrl>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <qcoro/qcorotask.h>

class UserProfileRecord;

// The edit sheet's state: the five values of the own profile, the character limits, the website's
// normalisation and check, and one save of them all. The avatar is written only when this sheet chose or
// removed one. Main thread.
class EditProfileModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the profile page")
    Q_PROPERTY(QString displayName READ displayName WRITE setDisplayName NOTIFY displayNameChanged)
    Q_PROPERTY(QString bio READ bio WRITE setBio NOTIFY bioChanged)
    Q_PROPERTY(QString website READ website WRITE setWebsite NOTIFY websiteChanged)
    Q_PROPERTY(bool isPublic READ isPublic WRITE setIsPublic NOTIFY isPublicChanged)
    Q_PROPERTY(int displayNameLength READ displayNameLength NOTIFY displayNameChanged)
    Q_PROPERTY(int bioLength READ bioLength NOTIFY bioChanged)
    Q_PROPERTY(QString websiteError READ websiteError NOTIFY websiteChanged)
    Q_PROPERTY(bool hasAvatar READ hasAvatar NOTIFY avatarChanged)
    Q_PROPERTY(QString avatarSource READ avatarSource NOTIFY avatarChanged)
    Q_PROPERTY(bool isSaving READ isSaving NOTIFY isSavingChanged)
    Q_PROPERTY(bool canSave READ canSave NOTIFY canSaveChanged)
    Q_PROPERTY(QString saveError READ saveError NOTIFY saveErrorChanged)

public:
    static constexpr int displayNameLimit = 16;
    static constexpr int bioLimit = 48;

    using Save = std::function<QCoro::Task<>(ProfileEdits edits)>;

    explicit EditProfileModel(Save save, QObject* parent = nullptr);

    // User-perceived characters: an emoji with its modifiers is one.
    static int graphemeCount(const QString& text);
    static QString firstGraphemes(const QString& text, int count);
    // Trimmed; a leading "http://" becomes "https://", a bare host gains "https://", another scheme stays.
    static QString normalizedWebsite(const QString& text);

    QString displayName() const { return displayName_; }
    // A longer text keeps its first 16 characters.
    void setDisplayName(const QString& name);
    QString bio() const { return bio_; }
    void setBio(const QString& bio);
    QString website() const { return website_; }
    void setWebsite(const QString& website);
    bool isPublic() const { return isPublic_; }
    void setIsPublic(bool isPublic);
    int displayNameLength() const { return graphemeCount(displayName_); }
    int bioLength() const { return graphemeCount(bio_); }
    // Why the normalised website cannot be saved, or empty.
    QString websiteError() const;
    QImage avatarImage() const { return avatarImage_; }
    bool hasAvatar() const { return !avatarImage_.isNull(); }
    QString avatarSource() const;
    bool isSaving() const { return isSaving_; }
    bool canSave() const { return !isSaving_ && websiteError().isEmpty(); }
    QString saveError() const { return saveError_; }

    // Copies the shown profile in, whole (limits apply to edits only), and forgets this sheet's avatar choice.
    void prefill(const UserProfileRecord& profile, const QImage& avatarImage);
    // Return in the website field.
    Q_INVOKABLE void submitWebsite() { setWebsite(normalizedWebsite(website_)); }
    Q_INVOKABLE void clearAvatar();
    void chooseAvatar(const QImage& image);
    // Decodes the file off the main thread, within an allocation limit; a file that is no image changes nothing.
    Q_INVOKABLE void chooseAvatarFile(const QUrl& file);
    // The values as they are now, in one save; emits saved() once it is stored.
    Q_INVOKABLE void save();
    QCoro::Task<bool> saveEdits();

signals:
    void displayNameChanged();
    void bioChanged();
    void websiteChanged();
    void isPublicChanged();
    void avatarChanged();
    void isSavingChanged();
    void canSaveChanged();
    void saveErrorChanged();
    void saved();
    void avatarFileRead();

private:
    void setSaving(bool saving);
    void setSaveError(const QString& error);

    Save save_;
    QString displayName_;
    QString bio_;
    QString website_;
    bool isPublic_ = true;
    QImage avatarImage_;
    ProfileEdits::Avatar avatarChange_ = ProfileEdits::Avatar::keep;
    bool isSaving_ = false;
    QString saveError_;
    int avatarChoice_ = 0;
};
