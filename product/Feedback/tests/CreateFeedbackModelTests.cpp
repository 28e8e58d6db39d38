#include "CreateFeedbackModel.h"
#include "FeedbackViewTestBoard.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <sys/stat.h>

using namespace FeedbackTestBoard;

namespace {

struct Shown {
    QString title;
    QString message;
};

class CreateFeedbackModelTests : public FeedbackViewTest {
protected:
    CreateFeedbackModelTests()
    {
        manager_->configure(withProviders());
        // The second line holds the home folder, so the bug report test can see that it leaves as
        // ~/Videos.
        manager_->setLogExporter([](const QString&, int, int, bool) -> QCoro::Task<QStringList> {
            co_return QStringList{QStringLiteral("first log line"),
                                  QStringLiteral("second log line in ") + QDir::homePath() + "/Videos"};
        });
        QObject::connect(&sheet_, &CreateFeedbackModel::created, [this] { callbacks_.append("created"); });
        QObject::connect(&sheet_, &CreateFeedbackModel::dismissRequested,
                         [this] { callbacks_.append("dismissed"); });
        // Copies the state at each signal; the list shows the order of phases, which a look at the
        // end would miss.
        QObject::connect(&sheet_, &CreateFeedbackModel::submissionChanged, [this] {
            moments_.append({sheet_.isSubmitting(), sheet_.isCollectingLogs(), sheet_.errorMessage()});
        });
    }

    // Replaces the base configuration's automatic providers by one that returns a small text, so a
    // report with automatic attachments has a known last file.
    FeedbackManagerConfig withProviders() const
    {
        FeedbackManagerConfig base = config();
        base.automaticAttachmentProviders = {[]() -> QCoro::Task<std::optional<FeedbackUploadAttachment>> {
            co_return FeedbackUploadAttachment("diagnostics.txt", "text/plain", "screens: 2");
        }};
        return base;
    }

    // A file of that size (sparse, so large ones cost nothing).
    QUrl file(const QString& name, qint64 size)
    {
        const QString filePath = path(name);
        // Opening for writing empties an existing file, so a second call for the same name changes
        // its size in place, as the grown-file test needs.
        QFile out(filePath);
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        EXPECT_TRUE(out.resize(size));
        return QUrl::fromLocalFile(filePath);
    }
    QUrl smallFile(const QString& name, const QByteArray& contents = "contents")
    {
        return QUrl::fromLocalFile(writeFile(name, contents));
    }
    QStringList chosenNames() const
    {
        QStringList names;
        for (const SelectedFeedbackAttachment& attachment : sheet_.selectedAttachments()) {
            names.append(attachment.filename);
        }
        return names;
    }
    bool finished()
    {
        // After a success the tests expect no state with submitting false, so the dismissal also
        // ends the wait. A failure ends it through isSubmitting().
        return processEventsUntil([&] { return !sheet_.isSubmitting() || callbacks_.contains("dismissed"); });
    }

    struct Moment {
        bool submitting;
        bool collecting;
        QString error;
        bool operator==(const Moment&) const = default;
    };

    // Declared before sheet_, whose alert callback writes to it, so it is built earlier and
    // destroyed later.
    QList<Shown> alerts_;
    CreateFeedbackModel sheet_{*manager_, [this](const QString& title, const QString& message) {
                                   alerts_.append({title, message});
                               }};
    QStringList callbacks_;
    QList<Moment> moments_;
};

TEST_F(CreateFeedbackModelTests, ANewSheetIsAFeatureRequestThatCannotBeSubmitted)
{
    EXPECT_FALSE(sheet_.isBug());
    EXPECT_EQ(sheet_.typeNames(), (QStringList{"Feature", "Bug"}));
    EXPECT_EQ(sheet_.titlePlaceholder(), "What's your idea?");
    EXPECT_EQ(sheet_.attachmentValidationMessage(), "");
    EXPECT_FALSE(sheet_.hasErrorMessage());
    EXPECT_FALSE(sheet_.canSubmit());
    sheet_.setIsBug(true);
    EXPECT_EQ(sheet_.titlePlaceholder(), "What went wrong?");
}

TEST_F(CreateFeedbackModelTests, OnlyAVisibleTitleEnablesSubmit)
{
    // The no-break space counts as blank like the ordinary space and tab, while one visible
    // character is enough and its surrounding blanks don't matter.
    for (const auto& [title, enabled] :
         {std::pair{QString(" \t "), false}, std::pair{QString("\u00a0"), false},
          std::pair{QString(" x "), true}}) {
        sheet_.setTitle(title);
        EXPECT_EQ(sheet_.canSubmit(), enabled) << title.toStdString();
    }
}

TEST_F(CreateFeedbackModelTests, TheTitleAndDescriptionKeepAThousandCharacters)
{
    sheet_.setTitle(QString(1500, 'a'));
    // This emoji with its skin tone is two code points and four UTF-16 units. Of 6000 units 4000
    // must stay, which is 1000 visible characters, so a limit on QString::size() would fail here.
    // The address has no such cut.
    sheet_.setDescriptionText(QString::fromUtf8("👍🏽").repeated(1500));
    sheet_.setEmail(QString(1500, 'e'));
    EXPECT_EQ(sheet_.title(), QString(1000, 'a'));
    EXPECT_EQ(sheet_.descriptionText(), QString::fromUtf8("👍🏽").repeated(1000));
    EXPECT_EQ(sheet_.email().size(), 1500);
}

TEST_F(CreateFeedbackModelTests, ChoosingAppliesTheLimitsInOrderWithOneAlert)
{
    sheet_.setIsBug(true);
    struct Case {
        QList<std::pair<QString, qint64>> files;
        QStringList accepted;
        QString alertTitle;
        QString alertMessage;
    };
    // The limits are 3 files, 10,000,000 bytes each and 20 MB in total. Exactly 10,000,000 passes
    // and one byte more does not. In the last case 8 + 8 = 16 MB fits, and the next 5 would make
    // 21, so that file is left out. An oversized file is dropped without costing the smaller ones
    // their places.
    const QList<Case> cases{
        {{{"1.txt", 10}, {"2.txt", 10}, {"3.txt", 10}, {"4.txt", 10}, {"5.txt", 10}},
         {"1.txt", "2.txt", "3.txt"},
         "Too Many Files",
         "Attach up to 3 files."},
        {{{"exact.bin", 10'000'000}}, {"exact.bin"}, "", ""},
        {{{"big.bin", 10'000'001}, {"a.txt", 1}, {"b.txt", 1}},
         {"a.txt", "b.txt"},
         "File Too Large",
         "Each file must be 10 MB or smaller."},
        {{{"big1.bin", 10'000'001}, {"big2.bin", 10'000'001}},
         {},
         "Files Too Large",
         "Each file must be 10 MB or smaller."},
        {{{"8a.bin", 8'000'000}, {"8b.bin", 8'000'000}, {"5.bin", 5'000'000}},
         {"8a.bin", "8b.bin"},
         "Attachments Too Large",
         "Attached files must be 20 MB total or less."},
    };
    for (const Case& c : cases) {
        // A new sheet for each case, as files kept from an earlier one would count towards its
        // limits.
        CreateFeedbackModel sheet(*manager_, [&](const QString& title, const QString& message) {
            alerts_.append({title, message});
        });
        alerts_.clear();
        QList<QUrl> urls;
        for (const auto& [name, size] : c.files) {
            urls.append(file(name, size));
        }
        sheet.chooseAttachments(urls);
        QStringList names;
        for (const SelectedFeedbackAttachment& attachment : sheet.selectedAttachments()) {
            names.append(attachment.filename);
        }
        EXPECT_EQ(names, c.accepted) << c.alertTitle.toStdString();
        ASSERT_EQ(alerts_.size(), c.alertTitle.isEmpty() ? 0 : 1) << c.alertTitle.toStdString();
        if (!c.alertTitle.isEmpty()) {
            EXPECT_EQ(alerts_.first().title, c.alertTitle);
            EXPECT_EQ(alerts_.first().message, c.alertMessage);
        }
    }
}

TEST_F(CreateFeedbackModelTests, OnlyNewRegularFilesAreChosen)
{
    const QUrl text = smallFile("notes.txt");
    const QUrl unknown = smallFile("data.zzqx");
    makeFolder("folder");
    const QString fifo = path("pipe");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    ASSERT_TRUE(QFile::link(text.toLocalFile(), path("link.txt")));
    // A folder, a FIFO, a web address and a device are left out without an alert.
    sheet_.chooseAttachments({text, QUrl::fromLocalFile(path("folder")), QUrl::fromLocalFile(fifo),
                              QUrl("https://example.com/file.txt"), QUrl::fromLocalFile("/dev/null"),
                              unknown});
    // The second round offers the same file directly and through a link. The link resolves to the
    // path already chosen, so neither adds an entry.
    sheet_.chooseAttachments({text, QUrl::fromLocalFile(path("link.txt"))});
    EXPECT_EQ(chosenNames(), (QStringList{"notes.txt", "data.zzqx"}));
    EXPECT_TRUE(alerts_.isEmpty());
    EXPECT_EQ(sheet_.selectedAttachments().at(0).contentType, "text/plain");
    EXPECT_EQ(sheet_.selectedAttachments().at(1).contentType, std::nullopt);
    EXPECT_EQ(sheet_.attachmentRows()->get(0).value("sizeText"), "8 bytes");
}

TEST_F(CreateFeedbackModelTests, RemovingKeepsTheOthersInOrderAndTheMaximumDisablesAdding)
{
    sheet_.setIsBug(true);
    sheet_.chooseAttachments({smallFile("a.txt"), smallFile("b.txt"), smallFile("c.txt")});
    EXPECT_FALSE(sheet_.canAddAttachments());
    EXPECT_EQ(sheet_.maximumNote(), "Maximum of 3 files reached.");
    sheet_.removeAttachment(sheet_.selectedAttachments().at(1).id.toString(QUuid::WithoutBraces));
    EXPECT_EQ(chosenNames(), (QStringList{"a.txt", "c.txt"}));
    EXPECT_TRUE(sheet_.canAddAttachments());
    EXPECT_EQ(sheet_.maximumNote(), "");
}

// A file chosen while the sheet was a bug report must not travel once it is a feature request. The
// body is then plain JSON instead of multipart. The title loses its outer blanks, the description
// keeps its line break, and an address that was not entered is left out.
TEST_F(CreateFeedbackModelTests, AFeatureRequestCollectsAndAttachesNothing)
{
    sheet_.setIsBug(true);
    sheet_.chooseAttachments({smallFile("left.txt")});
    sheet_.setIsBug(false);
    sheet_.setTitle("  An idea\t");
    sheet_.setDescriptionText("Details\n");
    sheet_.submit();
    ASSERT_TRUE(finished());
    EXPECT_EQ(callbacks_, (QStringList{"created", "dismissed"}));
    EXPECT_EQ(moments_, (QList<Moment>{{true, false, ""}}));
    const std::optional<BackendStandIn::Request> request = lastRequestTo("createFeedback");
    ASSERT_TRUE(request);
    EXPECT_TRUE(request->header("Content-Type").startsWith("application/json"));
    const QJsonObject body = QJsonDocument::fromJson(request->body).object();
    EXPECT_EQ(body.value("title"), "An idea");
    EXPECT_EQ(body.value("description"), "Details\n");
    EXPECT_FALSE(body.contains("creatorEmail"));
    EXPECT_EQ(body.value("category"), "feature");
    EXPECT_FALSE(lines_.join('\n').contains("log"));
}

// Differs from an untouched address, whose key is absent: blanks are trimmed, but the key stays
// with an empty value.
TEST_F(CreateFeedbackModelTests, AnAddressOfBlanksIsSentEmpty)
{
    sheet_.setTitle("Idea");
    sheet_.setEmail("   ");
    sheet_.submit();
    ASSERT_TRUE(finished());
    const QJsonObject body = QJsonDocument::fromJson(lastRequestTo("createFeedback")->body).object();
    EXPECT_EQ(body.value("creatorEmail"), "");
}

TEST_F(CreateFeedbackModelTests, ABugReportSendsFilesThenTheLogThenTheAutomaticAttachments)
{
    sheet_.setIsBug(true);
    sheet_.setTitle("Crash");
    sheet_.chooseAttachments({smallFile("one.txt", "first file"), smallFile("two.png", "second file")});
    sheet_.submit();
    ASSERT_TRUE(finished());
    EXPECT_EQ(callbacks_, (QStringList{"created", "dismissed"}));
    // Submitting starts, collecting turns on and then off, and the send follows.
    EXPECT_EQ(moments_, (QList<Moment>{{true, false, ""}, {true, true, ""}, {true, false, ""}}));
    const QList<FeedbackItem> items = standIn_.feedback().items();
    ASSERT_FALSE(items.isEmpty());
    const QList<FeedbackUploadAttachment> sent = standIn_.feedback().attachments(items.last().id);
    // Two chosen files, the log and one automatic attachment make 4, in that order.
    ASSERT_EQ(sent.size(), 4);
    EXPECT_EQ(sent.at(0).filename, "one.txt");
    EXPECT_EQ(sent.at(0).data, "first file");
    EXPECT_EQ(sent.at(1).filename, "two.png");
    EXPECT_EQ(sent.at(1).contentType, "image/png");
    EXPECT_TRUE(sent.at(2).filename.startsWith("logs-") && sent.at(2).filename.endsWith(".log"));
    EXPECT_TRUE(sent.at(2).data.contains("second log line"));
    EXPECT_EQ(sent.at(3).filename, "diagnostics.txt");
    // The raw bytes are searched, so a home path anywhere in the request would show, in a header
    // as well as in a part.
    const QByteArray raw = lastRequestTo("createFeedback")->raw;
    EXPECT_FALSE(raw.contains(QDir::homePath().toUtf8()));
    EXPECT_TRUE(raw.contains("second log line in ~/Videos"));
}

// The one switch covers both the exported log and the providers, so the chosen file is the single
// attachment and no collecting state appears.
TEST_F(CreateFeedbackModelTests, UncheckedAutomaticAttachmentsAreNeitherCollectedNorSent)
{
    sheet_.setIsBug(true);
    sheet_.setTitle("Crash");
    sheet_.setIncludeAutomatic(false);
    sheet_.chooseAttachments({smallFile("one.txt")});
    sheet_.submit();
    ASSERT_TRUE(finished());
    EXPECT_EQ(moments_, (QList<Moment>{{true, false, ""}}));
    const QList<FeedbackUploadAttachment> sent =
        standIn_.feedback().attachments(standIn_.feedback().items().last().id);
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent.first().filename, "one.txt");
}

// Both files pass when chosen at 8 bytes and fail when read at submission. Nothing is sent, and
// the title and the choice stay so the user can correct them.
TEST_F(CreateFeedbackModelTests, AFileThatCannotBeReadStopsTheReportAndKeepsTheInput)
{
    sheet_.setIsBug(true);
    sheet_.setTitle("Crash");
    const QUrl gone = smallFile("gone.txt");
    const QUrl grown = smallFile("grown.txt");
    sheet_.chooseAttachments({gone});
    ASSERT_TRUE(QFile::remove(gone.toLocalFile()));
    sheet_.submit();
    ASSERT_TRUE(processEventsUntil([&] { return !sheet_.isSubmitting(); }));
    EXPECT_TRUE(sheet_.errorMessage().startsWith("The file “gone.txt” couldn’t be opened"))
        << sheet_.errorMessage().toStdString();
    EXPECT_EQ(requestsTo("createFeedback"), 0);
    EXPECT_EQ(sheet_.title(), "Crash");
    EXPECT_EQ(chosenNames(), QStringList{"gone.txt"});
    EXPECT_EQ(errorLines_, 1);
    EXPECT_TRUE(callbacks_.isEmpty());

    sheet_.removeAttachment(sheet_.selectedAttachments().first().id.toString(QUuid::WithoutBraces));
    sheet_.chooseAttachments({grown});
    // Grows the chosen file to one byte over the limit. The entry still holds the old size, so the
    // error must come from the reading.
    file("grown.txt", 10'000'001);
    sheet_.submit();
    ASSERT_TRUE(processEventsUntil([&] { return !sheet_.isSubmitting(); }));
    EXPECT_EQ(sheet_.errorMessage(), "“grown.txt” is larger than 10 MB.");
    EXPECT_EQ(requestsTo("createFeedback"), 0);
}

// Opening a FIFO for reading normally waits for a writer, and none exists here, so a plain open
// would hang and the wait below would end in a failure.
TEST_F(CreateFeedbackModelTests, AFileReplacedByAFifoIsRefusedWithoutBlocking)
{
    sheet_.setIsBug(true);
    sheet_.setTitle("Crash");
    const QUrl swapped = smallFile("swapped.txt");
    sheet_.chooseAttachments({swapped});
    ASSERT_TRUE(QFile::remove(swapped.toLocalFile()));
    ASSERT_EQ(::mkfifo(QFile::encodeName(swapped.toLocalFile()).constData(), 0600), 0);
    sheet_.submit();
    ASSERT_TRUE(processEventsUntil([&] { return !sheet_.isSubmitting(); }));
    EXPECT_EQ(sheet_.errorMessage(), "The file “swapped.txt” is not a regular file.");
}

TEST_F(CreateFeedbackModelTests, AFailedReportShowsTheErrorAndCanBeSentAgain)
{
    standIn_.setReply("createFeedback", {500, "busy"});
    sheet_.setTitle("Idea");
    sheet_.submit();
    ASSERT_TRUE(processEventsUntil([&] { return !sheet_.isSubmitting(); }));
    // The reply's status and body both reach the message, and submitting is false again, so the
    // sheet is ready for another try.
    EXPECT_EQ(moments_.last(), (Moment{false, false, "Server error: 500 - busy"}));
    EXPECT_TRUE(sheet_.canSubmit());
    EXPECT_TRUE(callbacks_.isEmpty());
}

TEST_F(CreateFeedbackModelTests, AFailedSubmissionIsLoggedAsTheSheetsSubmit)
{
    const QUrl gone = smallFile("gone.txt");
    struct Case {
        QString name;
        std::function<void()> prepare;
    };
    const QList<Case> cases{
        {"an unreadable file",
         [&] {
             sheet_.setIsBug(true);
             sheet_.chooseAttachments({gone});
             QFile::remove(gone.toLocalFile());
         }},
        {"a refused report",
         [&] {
             // The deleted file is still selected from the first case. As a feature request sends
             // no files, it is not read, and the failure comes from the reply.
             sheet_.setIsBug(false);
             standIn_.setReply("createFeedback", {500, "busy"});
         }},
    };
    sheet_.setTitle("Crash");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        c.prepare();
        // Cleared after the preparation, so the single entry expected belongs to submit().
        entries_.clear();
        sheet_.submit();
        ASSERT_TRUE(processEventsUntil([&] { return !sheet_.isSubmitting(); }));
        ASSERT_EQ(entries_.size(), 1);
        EXPECT_EQ(entries_.first().type, AppLogger::LogType::error);
        EXPECT_TRUE(entries_.first().file.endsWith("/Feedback/CreateFeedbackModel.cpp"));
        EXPECT_EQ(entries_.first().function, "CreateFeedbackModel::submit()");
    }
}

TEST_F(CreateFeedbackModelTests, CancelAbortsTheRequestAndNoCallbackFollows)
{
    BackendStandIn::Reply held{201, createdAnswer(item("late", std::nullopt, FeedbackStatus::pending))};
    held.held = true;
    standIn_.setReply("createFeedback", held);
    sheet_.setTitle("Idea");
    sheet_.submit();
    ASSERT_TRUE(processEventsUntil([&] { return requestsTo("createFeedback") == 1; }));
    sheet_.cancel();
    EXPECT_EQ(callbacks_, QStringList{"dismissed"});
    standIn_.releaseHeld();
    // The condition is never true on purpose: events run for the whole time given, so a late
    // answer has its chance to cause a callback before the list is compared again.
    processEventsUntil([] { return false; }, 300);
    EXPECT_EQ(callbacks_, QStringList{"dismissed"});
    for (const FeedbackTopic& topic : manager_->state().topics) {
        EXPECT_NE(topic.id, FeedbackTopic::placeholderId("late"));
    }
}

TEST_F(CreateFeedbackModelTests, AReviewShowsTheLogAndTheArchiveBeforeAnythingGoes)
{
    const QString folder = makeFolder("payload/wallpaper-diagnostics");
    writeFile("payload/wallpaper-diagnostics/wallpaper-diagnostics.json", R"({"screens":2})");
    // The archive is built with the system's zip, so the review has to unpack a real one to show
    // the JSON inside.
    QProcess zip;
    zip.setWorkingDirectory(path("payload"));
    zip.start("/usr/bin/zip", {"-qr", path("archive.zip"), "wallpaper-diagnostics"});
    ASSERT_TRUE(zip.waitForFinished());
    QFile archive(path("archive.zip"));
    ASSERT_TRUE(archive.open(QIODevice::ReadOnly));
    const QByteArray bytes = archive.readAll();
    FeedbackManagerConfig withArchive = withProviders();
    withArchive.automaticAttachmentProviders = {
        [bytes]() -> QCoro::Task<std::optional<FeedbackUploadAttachment>> {
            co_return FeedbackUploadAttachment("wallpaper-diagnostics.zip", "application/zip", bytes);
        }};
    manager_->configure(withArchive);
    sheet_.setIsBug(true);
    sheet_.review();
    ASSERT_TRUE(processEventsUntil([&] { return !sheet_.isReviewing(); }, 30000));
    const QString text = sheet_.reviewText();
    EXPECT_TRUE(text.contains("first log line")) << text.toStdString();
    EXPECT_TRUE(text.contains("wallpaper-diagnostics/wallpaper-diagnostics.json")) << text.toStdString();
    EXPECT_TRUE(text.contains(R"({"screens":2})")) << text.toStdString();
    EXPECT_EQ(requestsTo("createFeedback"), 0);
}

} // namespace
