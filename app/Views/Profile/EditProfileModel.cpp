/*
 * Holds the state of the profile editing form and saves it. prefill loads a profile, the setters
 * take the user's changes and signal them, and saveEdits bundles everything into one ProfileEdits
 * for the `save_` function given at construction. A picture file is read on another thread; a
 * running number, `avatarChoice_`, tells whether its result is still wanted. Saving is a coroutine
 * that may outlive the model, so it checks for that before touching members again.
 */
#include "EditProfileModel.h"
#include "WhenFinished.h"

#include "Analytics.h"
#include "ErrorDescriptions.h"
#include "ImageDataUrl.h"
#include "ProfileManager.h"
#include "RegularFile.h"
#include "RegularFileError.h"
#include "StandardOutput.h"
#include "UserProfileRecord.h"

#include <QBuffer>
#include <QImageReader>
#include <QPointer>
#include <QTextBoundaryFinder>
#include <QtConcurrent>

namespace {

// A chosen picture is scaled down to 320 points; anything beyond this is refused before decoding.
constexpr int maximumAvatarAllocationMegabytes = 256;

} // namespace

EditProfileModel::EditProfileModel(Save save, QObject* parent) : QObject(parent), save_(std::move(save)) {}

// Counts characters as a reader sees them: an emoji made of several code points counts once, where
// QString::size would count each UTF-16 unit.
int EditProfileModel::graphemeCount(const QString& text)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    int count = 0;
    // The finder returns -1 past the end, which also ends the count at 0 for an empty text.
    while (finder.toNextBoundary() > 0) {
        ++count;
    }
    return count;
}

QString EditProfileModel::firstGraphemes(const QString& text, int count)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype end = 0;
    for (int i = 0; i < count; ++i) {
        const qsizetype next = finder.toNextBoundary();
        // The text has fewer than `count` graphemes and is returned whole.
        if (next < 0) {
            return text;
        }
        end = next;
    }
    return text.left(end);
}

QString EditProfileModel::normalizedWebsite(const QString& text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty()) {
        return {};
    }
    if (trimmed.startsWith(QLatin1String("https://"))) {
        return trimmed;
    }
    // Only the scheme: a "http://" inside the address (a query, say) is the address's own.
    if (trimmed.startsWith(QLatin1String("http://"))) {
        // Drops the 7 characters of the old scheme.
        return QStringLiteral("https://") + trimmed.mid(7);
    }
    if (trimmed.startsWith(QLatin1String("://"))) {
        return QStringLiteral("https") + trimmed;
    }
    // Another scheme is left as typed, so websiteError checks what the user entered instead of an
    // address with https put before it.
    if (trimmed.contains(QLatin1String("://"))) {
        return trimmed;
    }
    return QStringLiteral("https://") + trimmed;
}

QString EditProfileModel::avatarSource() const
{
    return imageDataUrl(avatarImage_);
}

void EditProfileModel::setDisplayName(const QString& name)
{
    const QString limited = graphemeCount(name) > displayNameLimit ? firstGraphemes(name, displayNameLimit) : name;
    if (limited != displayName_) {
        displayName_ = limited;
    }
    // Also when the cut text equals the old one, so the field shows the cut.
    emit displayNameChanged();
}

void EditProfileModel::setBio(const QString& bio)
{
    const QString limited = graphemeCount(bio) > bioLimit ? firstGraphemes(bio, bioLimit) : bio;
    if (limited != bio_) {
        bio_ = limited;
    }
    emit bioChanged();
}

void EditProfileModel::setWebsite(const QString& website)
{
    if (website != website_) {
        // canSave is asked before and after the change, so its signal goes out only when the
        // answer flips.
        const bool couldSave = canSave();
        website_ = website;
        emit websiteChanged();
        if (couldSave != canSave()) {
            emit canSaveChanged();
        }
    }
}

void EditProfileModel::setIsPublic(bool isPublic)
{
    if (isPublic != isPublic_) {
        isPublic_ = isPublic;
        emit isPublicChanged();
    }
}

QString EditProfileModel::websiteError() const
{
    const QString normalized = normalizedWebsite(website_);
    // An empty website is no error: the field may be left blank.
    if (normalized.isEmpty() || ProfileManager::isAcceptableWebsite(normalized)) {
        return {};
    }
    return QStringLiteral("Enter a web address beginning with http:// or https://");
}

void EditProfileModel::prefill(const UserProfileRecord& profile, const QImage& avatarImage)
{
    // Set past the setters, so a stored text longer than the limit is shown whole until it is
    // edited.
    displayName_ = profile.displayName().value_or(QString());
    bio_ = profile.bio().value_or(QString());
    emit displayNameChanged();
    emit bioChanged();
    setWebsite(profile.website().value_or(QString()));
    setIsPublic(profile.isPublic());
    avatarImage_ = avatarImage;
    avatarChange_ = ProfileEdits::Avatar::keep;
    ++avatarChoice_; // a file still being read belongs to the last opening
    setSaveError({});
    emit avatarChanged();
}

void EditProfileModel::clearAvatar()
{
    avatarImage_ = QImage();
    avatarChange_ = ProfileEdits::Avatar::remove;
    // Makes a file still being read come back to an outdated number, so it cannot undo the
    // removal.
    ++avatarChoice_;
    emit avatarChanged();
}

void EditProfileModel::chooseAvatar(const QImage& image)
{
    // An unreadable picture leaves the former choice in place.
    if (image.isNull()) {
        return;
    }
    avatarImage_ = image;
    avatarChange_ = ProfileEdits::Avatar::replace;
    emit avatarChanged();
}

void EditProfileModel::chooseAvatarFile(const QUrl& file)
{
    // If a second file is chosen while the first is being read, say as numbers 4 and 5, the result
    // for 4 finds 5 here and is dropped, whichever finishes first.
    const int choice = ++avatarChoice_;
    const QString path = file.toLocalFile();
    // The worker captures only the path, so it never touches the model from its thread.
    QFuture<QImage> reading = QtConcurrent::run([path] {
        // Only a regular file: a FIFO or device in the picture's place must not hold the reader.
        QByteArray bytes;
        try {
            // The shift turns megabytes into bytes: 256 becomes 268,435,456. The same figure
            // bounds the file here and the decoded image below.
            bytes = RegularFile(path, qint64(maximumAvatarAllocationMegabytes) << 20).readAll();
        } catch (const RegularFileError&) {
            return QImage();
        }
        QBuffer buffer(&bytes);
        QImageReader reader(&buffer);
        reader.setAllocationLimit(maximumAvatarAllocationMegabytes);
        return reader.read();
    });
    whenFinished(std::move(reading), this, [this, choice](const QImage& image) {
        if (choice == avatarChoice_) {
            chooseAvatar(image);
            // Sent for a failed read too, as it tells that reading ended and not that the picture
            // changed.
            emit avatarFileRead();
        }
    });
}

void EditProfileModel::setSaving(bool saving)
{
    if (saving != isSaving_) {
        const bool couldSave = canSave();
        isSaving_ = saving;
        emit isSavingChanged();
        if (couldSave != canSave()) {
            emit canSaveChanged();
        }
    }
}

void EditProfileModel::setSaveError(const QString& error)
{
    if (error != saveError_) {
        saveError_ = error;
        emit saveErrorChanged();
    }
}

void EditProfileModel::save()
{
    // The result is ignored because success and failure reach the form through signals.
    QCoro::connect(saveEdits(), this, [](bool) {});
}

QCoro::Task<bool> EditProfileModel::saveEdits()
{
    if (!canSave()) {
        co_return false;
    }
    setSaving(true);
    setSaveError({});
    // Copied before the first suspension, so changes made in the form during the save do not reach
    // it. The image goes along only when it replaces the old one.
    const ProfileEdits edits{displayName_, bio_, normalizedWebsite(website_), avatarChange_,
                             avatarChange_ == ProfileEdits::Avatar::replace ? avatarImage_ : QImage(), isPublic_};
    // The model may be destroyed while the save is awaited. The pointer lives in the coroutine and
    // turns null then, so members are used afterwards only behind it.
    const QPointer<EditProfileModel> self(this);
    try {
        co_await save_(edits);
    } catch (const std::exception& error) {
        StandardOutput::print(QStringLiteral("Failed to save profile: ") + description(error));
        if (self) {
            // The error is set before saving ends, so a handler of isSavingChanged already finds
            // it.
            setSaveError(localizedDescription(error));
            setSaving(false);
        }
        co_return false;
    }
    // Outside the check for the model: the edit was stored even if the form has been closed.
    Analytics::track(QStringLiteral("profile_edited"));
    if (self) {
        // What is stored now is what the next save starts from.
        avatarChange_ = ProfileEdits::Avatar::keep;
        // Comes before `saved`, so its handlers find the model no longer saving.
        setSaving(false);
        emit saved();
    }
    co_return true;
}
