/*
 * Drives the model of the profile editing sheet without a server. A test fills the model through
 * prefill() or its setters, then awaits saveEdits(), whose edits reach the callback from
 * recording() and end up in saves_. Setting failure_ makes that callback throw. Printed lines
 * arrive in printed_, and analytics events come from the base fixture. A chosen picture file is
 * read asynchronously, so those tests wait for avatarFileRead before they look at the avatar.
 */
#include "AnalyticsRecordingTest.h"
#include "AwaitTask.h"
#include "CloudKitError.h"
#include "EditProfileModel.h"
#include "StandardOutput.h"
#include "UserProfileRecord.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

class EditProfileModelTest : public AnalyticsRecordingTest {
protected:
    EditProfileModelTest()
    {
        StandardOutput::setSink([this](const QString& line) { printed_.append(line); });
    }
    // The sink's lambda holds this, so it has to be removed before the fixture goes; a line
    // printed later would be appended to a destroyed list.
    ~EditProfileModelTest() override { StandardOutput::setSink({}); }

    EditProfileModel::Save recording()
    {
        // failure_ is read at the time of the call, so a test may set it before or after building
        // the model. The edits are appended before the throw, so saves_ also holds those of a
        // failed save. The lambda refers to the fixture and must not be called after it is gone.
        return [this](ProfileEdits edits) -> QCoro::Task<> {
            saves_.append(edits);
            if (failure_) {
                throw *failure_;
            }
            co_return;
        };
    }

    static UserProfileRecord profile(const QString& name)
    {
        UserProfileRecord record(CloudRecord(UserProfileRecord::recordType(), CloudRecordID{"profile-_alice"}));
        record.setDisplayName(name);
        record.setBio(QStringLiteral("Bio"));
        record.setWebsite(QStringLiteral("https://example.org"));
        record.setIsPublic(false);
        return record;
    }

    static QImage picture(QColor color)
    {
        QImage image(40, 40, QImage::Format_RGB32);
        image.fill(color);
        return image;
    }

    QList<ProfileEdits> saves_;
    std::optional<CloudKitError> failure_;
    QStringList printed_;
};

TEST_F(EditProfileModelTest, limitsCountUserPerceivedCharactersAndCutEditsOnly)
{
    // Twelve UTF-16 units but two characters: a thumb with its skin tone, and three people held
    // together by joiners.
    EXPECT_EQ(EditProfileModel::graphemeCount(QString::fromUtf8("👍🏽👨‍👩‍👧")), 2);
    EditProfileModel model(recording());
    model.setDisplayName(QString(20, 'a'));
    EXPECT_EQ(model.displayName(), QString(16, 'a'));
    EXPECT_EQ(model.displayNameLength(), 16);
    model.setBio(QString(60, 'b'));
    EXPECT_EQ(model.bio(), QString(48, 'b'));
    // Fifteen letters and an emoji with a skin-tone modifier are sixteen characters: nothing is cut.
    const QString withEmoji = QString(15, 'c') + QString::fromUtf8("👍🏽");
    model.setDisplayName(withEmoji);
    EXPECT_EQ(model.displayName(), withEmoji);
    // The added letter is the seventeenth character and is dropped. A limit of sixteen UTF-16
    // units would instead fall inside the emoji and leave half a surrogate pair.
    model.setDisplayName(withEmoji + QStringLiteral("d"));
    EXPECT_EQ(model.displayName(), withEmoji);

    // A longer stored name opens whole; the first edit cuts it.
    model.prefill(profile(QString(20, 'e')), {});
    EXPECT_EQ(model.displayName(), QString(20, 'e'));
    EXPECT_EQ(model.displayNameLength(), 20);
    model.setDisplayName(QString(21, 'e'));
    EXPECT_EQ(model.displayName(), QString(16, 'e'));
}

TEST_F(EditProfileModelTest, websitesAreNormalisedAndOnlyWebAddressesCanBeSaved)
{
    const struct {
        const char* typed;
        const char* normalized;
        bool savable;
    } cases[] = {
        {"   ", "", true},
        {"example.org", "https://example.org", true},
        {"http://a?u=http://b", "https://a?u=http://b", true},
        {"://example.org", "https://example.org", true},
        {"https://example.org", "https://example.org", true},
        {"HTTP://EXAMPLE.ORG", "HTTP://EXAMPLE.ORG", true},
        {"ftp://x", "ftp://x", false},
        {"javascript:x", "https://javascript:x", false},
    };
    EditProfileModel model(recording());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        EXPECT_EQ(EditProfileModel::normalizedWebsite(QString::fromUtf8(c.typed)), QString::fromUtf8(c.normalized));
        model.setWebsite(QString::fromUtf8(c.typed));
        EXPECT_EQ(model.websiteError().isEmpty(), c.savable);
        EXPECT_EQ(model.canSave(), c.savable);
    }
    // Return shows the normalised text; Save sends it without changing the field.
    model.setWebsite("example.org");
    EXPECT_TRUE(awaitTask(model.saveEdits()));
    EXPECT_EQ(saves_.last().website, "https://example.org");
    EXPECT_EQ(model.website(), "example.org");
    model.submitWebsite();
    EXPECT_EQ(model.website(), "https://example.org");
}

TEST_F(EditProfileModelTest, theAvatarIsWrittenOnlyWhenThisSheetChoseOrRemovedIt)
{
    using Avatar = ProfileEdits::Avatar;
    EditProfileModel model(recording());
    const struct {
        const char* name;
        std::function<void()> act;
        Avatar expected;
        bool hasAvatar;
    } cases[] = {
        {"untouched", [] {}, Avatar::keep, true},
        {"removed", [&] { model.clearAvatar(); }, Avatar::remove, false},
        {"chosen", [&] { model.chooseAvatar(picture(Qt::blue)); }, Avatar::replace, true},
        {"removed, then chosen", [&] {
             model.clearAvatar();
             model.chooseAvatar(picture(Qt::green));
         },
         Avatar::replace, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Filling the model again undoes the previous case's choice, so the four cases can share
        // one model. The red picture passed here counts as already stored: left untouched it gives
        // keep, not replace.
        model.prefill(profile("Alice"), picture(Qt::red));
        c.act();
        EXPECT_EQ(model.hasAvatar(), c.hasAvatar);
        ASSERT_TRUE(awaitTask(model.saveEdits()));
        EXPECT_EQ(saves_.last().avatar, c.expected);
        EXPECT_EQ(saves_.last().avatarImage.isNull(), c.expected != Avatar::replace);
    }
    // Without a picture on the page the sheet opens with none and a save leaves the stored one.
    model.prefill(profile("Alice"), {});
    EXPECT_FALSE(model.hasAvatar());
    awaitTask(model.saveEdits());
    EXPECT_EQ(saves_.last().avatar, Avatar::keep);
}

TEST_F(EditProfileModelTest, aFileThatIsAnImageIsChosenAndOneThatIsNotChangesNothing)
{
    QTemporaryDir folder;
    const QString good = folder.filePath("a.png");
    ASSERT_TRUE(picture(Qt::blue).save(good));
    const QString bad = folder.filePath("b.png");
    QFile file(bad);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not an image");
    file.close();

    EditProfileModel model(recording());
    QSignalSpy read(&model, &EditProfileModel::avatarFileRead);
    model.chooseAvatarFile(QUrl::fromLocalFile(bad));
    model.chooseAvatarFile(QUrl::fromLocalFile(good)); // the later choice wins
    // The spy counts over the whole test, hence 1 here and 2 after the next choice. Ten seconds is
    // the limit of the wait, not its usual length.
    ASSERT_TRUE(QTest::qWaitFor([&] { return read.count() == 1; }, 10000));
    EXPECT_TRUE(model.hasAvatar());
    EXPECT_EQ(model.avatarImage().pixelColor(5, 5), QColor(Qt::blue));

    // Starts again without a picture, so hasAvatar() would turn true if the text file were
    // accepted.
    model.prefill(profile("Alice"), {});
    model.chooseAvatarFile(QUrl::fromLocalFile(bad));
    ASSERT_TRUE(QTest::qWaitFor([&] { return read.count() == 2; }, 10000));
    EXPECT_FALSE(model.hasAvatar());
}

TEST_F(EditProfileModelTest, aChosenFileThatIsNoRegularFileIsRefusedWithoutWaiting)
{
    QTemporaryDir folder;
    const QString fifo = folder.filePath("fifo.png");
    // Opening a FIFO for reading blocks while it has no writer, and /dev/zero never reaches an
    // end, so a plain read of either could hang. The symbolic link shows that the kind of its
    // target decides, not the name ending in .png.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString zero = folder.filePath("zero.png");
    ASSERT_TRUE(QFile::link("/dev/zero", zero));
    EditProfileModel model(recording());
    QSignalSpy read(&model, &EditProfileModel::avatarFileRead);
    for (const QString& chosen : {fifo, zero, folder.path()}) {
        model.chooseAvatarFile(QUrl::fromLocalFile(chosen));
        ASSERT_TRUE(QTest::qWaitFor([&] { return !read.isEmpty(); }, 10000)) << chosen.toStdString();
        // Without this the next wait would be satisfied by the signal of the file before.
        read.clear();
        EXPECT_FALSE(model.hasAvatar()) << chosen.toStdString();
    }
}

TEST_F(EditProfileModelTest, aSaveSendsTheValuesOnceAndTheEventOnce)
{
    EditProfileModel model(recording());
    model.prefill(profile("Alice"), {});
    model.setDisplayName("");
    model.setBio("");
    QSignalSpy saved(&model, &EditProfileModel::saved);
    QSignalSpy saving(&model, &EditProfileModel::isSavingChanged);
    awaitTask(model.saveEdits());
    ASSERT_EQ(saves_.size(), 1);
    // An emptied field is sent as empty text, while the untouched website and privacy flag go
    // along with their prefilled values.
    EXPECT_EQ(saves_[0].displayName, "");
    EXPECT_EQ(saves_[0].bio, "");
    EXPECT_EQ(saves_[0].website, "https://example.org");
    EXPECT_FALSE(saves_[0].isPublic);
    EXPECT_EQ(saved.count(), 1);
    // One change to true and one back to false.
    EXPECT_EQ(saving.count(), 2);
    EXPECT_FALSE(model.isSaving());
    int edited = 0;
    for (const auto& call : events()) {
        edited += call.eventType == "profile_edited";
    }
    EXPECT_EQ(edited, 1);
}

TEST_F(EditProfileModelTest, aFailedSaveIsPrintedAndShownAndTheSheetStays)
{
    failure_ = CloudKitError(CloudKitError::Case::accountNotAvailable);
    EditProfileModel model(recording());
    QSignalSpy saved(&model, &EditProfileModel::saved);
    EXPECT_FALSE(awaitTask(model.saveEdits()));
    EXPECT_EQ(saved.count(), 0);
    EXPECT_FALSE(model.isSaving());
    // After the failure the model accepts another save.
    EXPECT_TRUE(model.canSave());
    EXPECT_EQ(model.saveError(), "iCloud account is not available");
    ASSERT_EQ(printed_.size(), 1);
    EXPECT_TRUE(printed_[0].startsWith("Failed to save profile: "));
    for (const auto& call : events()) {
        EXPECT_NE(call.eventType, "profile_edited");
    }
}

} // namespace
