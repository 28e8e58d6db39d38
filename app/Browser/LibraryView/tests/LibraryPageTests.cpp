#include "LibraryInspectorModel.h"
#include "LibraryItemActions.h"
#include "LibraryPageModel.h"
#include "LibraryTest.h"
#include "Vistrel.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// Runs `onAsk` when a question is asked, then answers it like the recording alerts.
class QuestionHook : public RecordingUserAlerts {
public:
    QCoro::Task<int> showAlert(Style style, const QString& message, const QString& informativeText,
                               const QStringList& buttons) override
    {
        if (onAsk) {
            onAsk();
        }
        QCoro::Task<int> answered = RecordingUserAlerts::showAlert(style, message, informativeText, buttons);
        co_return co_await answered;
    }

    std::function<void()> onAsk;
};

class LibraryPageTest : public LibraryTest {
protected:
    LibraryPageModel& page()
    {
        if (!page_) {
            const int before = publishedLists();
            page_ = std::make_unique<LibraryPageModel>(services_, dataStore().context());
            waitLoaded(before);
        }
        return *page_;
    }

    // Until a list published after `before` lists is in the grid.
    void waitLoaded(int before)
    {
        waitUntil([&] {
            return publishedLists() > before && !page_->viewModel()->isLoading() &&
                   page_->gridModel()->rowCount() == page_->viewModel()->items().size();
        });
        QCoreApplication::processEvents();
    }

    void switchSection(LibrarySection section)
    {
        const int before = publishedLists();
        page().viewModel()->setSelectedSection(section);
        waitLoaded(before);
    }

    // "0,1,2…" fills: ten items, newest first named i0…i9.
    void addTen()
    {
        for (int index = 0; index < 10; ++index) {
            addLocal(QStringLiteral("i%1").arg(index), QStringLiteral("Item %1").arg(index), index);
        }
    }

    QString inspected() { return page().inspectorState()->itemId(); }
    QStringList selected()
    {
        QStringList ids = page().selectionState()->selectedIds().values();
        ids.sort();
        return ids;
    }
    LibraryItem item(const QString& id)
    {
        for (const LibraryItem& item : page().viewModel()->items()) {
            if (item.id() == id) {
                return item;
            }
        }
        throw std::runtime_error("no such item");
    }
    void restart()
    {
        page_.reset();
        lines_.clear();
        page();
    }

    std::unique_ptr<LibraryPageModel> page_;
};

} // namespace

TEST_F(LibraryPageTest, ClicksReadTheModifierKeys)
{
    addTen();
    page().tap(item(QStringLiteral("i1")), Qt::NoModifier);
    page().tap(item(QStringLiteral("i4")), Qt::ShiftModifier);
    EXPECT_EQ(selected(), (QStringList{"i1", "i2", "i3", "i4"}));
    EXPECT_EQ(inspected(), QStringLiteral("i4"));
    page().tap(item(QStringLiteral("i7")), Qt::ControlModifier);
    EXPECT_EQ(selected(), (QStringList{"i1", "i2", "i3", "i4", "i7"}));
    EXPECT_EQ(inspected(), QStringLiteral("i4")) << "Control-click leaves the inspector";
    EXPECT_EQ(storedIds_.value(QStringLiteral("All")), QStringLiteral("i4"));
    EXPECT_EQ(logLines(QStringLiteral("[LibrarySelection] select section=All id=i4 source=local")).size(), 1);
}

TEST_F(LibraryPageTest, ASectionOrSelectionThatCannotBeStoredIsNotTaken)
{
    addTen();
    page().tap(item(QStringLiteral("i1")), Qt::NoModifier);
    refusesStores_ = true;
    page().tap(item(QStringLiteral("i4")), Qt::NoModifier);
    EXPECT_EQ(inspected(), QStringLiteral("i4")) << "the item is shown all the same";
    EXPECT_EQ(storedIds_.value(QStringLiteral("All")), QStringLiteral("i1"));
    EXPECT_EQ(page().inspectorState()->selectedItemId(LibrarySection::all), QStringLiteral("i1"))
        << "what is remembered is what is stored";

    QSignalSpy sections(page().viewModel(), &LibraryViewModel::selectedSectionChanged);
    page().viewModel()->setSelectedSection(LibrarySection::favorites);
    EXPECT_EQ(page().viewModel()->selectedSection(), LibrarySection::all);
    EXPECT_NE(storedSection_, std::optional(LibrarySection::favorites));
    EXPECT_EQ(sections.size(), 1) << "the tabs read the stored section again";
    EXPECT_EQ(inspected(), QStringLiteral("i4")) << "the page did not change section";
}

TEST_F(LibraryPageTest, ASecondaryClickSelectsTheCardUnderThePointerUnlessItIsInTheSelection)
{
    addTen();
    page().tap(item(QStringLiteral("i1")), Qt::NoModifier);
    page().tap(item(QStringLiteral("i3")), Qt::ShiftModifier);
    // Inside the selection: the selection stays, for the menu of all of it.
    page().secondaryClick(item(QStringLiteral("i2")));
    EXPECT_EQ(selected(), (QStringList{"i1", "i2", "i3"}));
    EXPECT_EQ(inspected(), QStringLiteral("i3"));
    // Outside it: the card alone is selected and inspected.
    page().secondaryClick(item(QStringLiteral("i6")));
    EXPECT_EQ(selected(), QStringList{"i6"});
    EXPECT_EQ(inspected(), QStringLiteral("i6"));
}

TEST_F(LibraryPageTest, ARestartRestoresEachSectionsRememberedItem)
{
    addTen();
    addRemote(QStringLiteral("r"), QStringLiteral("Remote"));
    favorite({QStringLiteral("i2"), QStringLiteral("r")});
    page().tap(item(QStringLiteral("i5")), Qt::NoModifier);
    switchSection(LibrarySection::favorites);
    EXPECT_EQ(logLines(QStringLiteral("[LibraryLayout] sectionChange section=Favorites selectedCount=1")).size(), 1);
    EXPECT_EQ(logLines(QStringLiteral("[LibrarySelection] switchSection clearInspector previous=id=i5")).size(), 1);
    EXPECT_TRUE(selected().isEmpty());
    page().tap(item(QStringLiteral("r")), Qt::NoModifier);

    restart();
    EXPECT_EQ(inspected(), QStringLiteral("r"));
    EXPECT_EQ(selected(), (QStringList{"r"}));
    EXPECT_EQ(logLines(QStringLiteral("[LibraryLayout] restoreInspector section=Favorites selectedId=r total=2")).size(), 1);
    EXPECT_EQ(logLines(QStringLiteral("[LibraryLayout] restoreSelection selectedId=r")).size(), 1);
    EXPECT_TRUE(logLines(QStringLiteral("[LibrarySelection] select")).isEmpty());
    switchSection(LibrarySection::all);
    EXPECT_EQ(inspected(), QStringLiteral("i5"));
}

TEST_F(LibraryPageTest, AnInspectedItemIsNotReplacedByTheRememberedOne)
{
    addTen();
    page().tap(item(QStringLiteral("i3")), Qt::NoModifier);
    storedIds_.insert(QStringLiteral("All"), QStringLiteral("i8"));
    addLocal(QStringLiteral("new"), QStringLiteral("New"), -5);
    waitUntil([&] { return page().viewModel()->items().size() == 11; });
    EXPECT_EQ(inspected(), QStringLiteral("i3"));
}

TEST_F(LibraryPageTest, ReconcileClearsAMissingItemAndUpgradesADownloadedOne)
{
    addLocal(QStringLiteral("a"), QStringLiteral("A"), 1);
    addRemote(QStringLiteral("b"), QStringLiteral("B"));
    favorite({QStringLiteral("a"), QStringLiteral("b")});
    storedSection_ = LibrarySection::favorites;
    page().tap(item(QStringLiteral("b")), Qt::NoModifier);
    ASSERT_TRUE(page().inspectorState()->item()->isRemote());

    addLocal(QStringLiteral("b"), QStringLiteral("B"), 0);
    waitUntil([&] { return page().inspectorState()->item() && page().inspectorState()->item()->isLocal(); });
    EXPECT_EQ(logLines(QStringLiteral("[LibraryLayout] inspectorRemoteToLocal id=b total=2")).size(), 1);

    page().quickLookState()->setItem(page().inspectorState()->item());
    library_->deleteVistrel(QStringLiteral("b"));
    EXPECT_FALSE(page().inspectorState()->hasItem()) << "cleared before the entity is freed";
    EXPECT_FALSE(page().quickLookState()->isOpen());
    EXPECT_EQ(logLines(QStringLiteral("[LibraryLayout] clearInspectorMissing id=b")).size(), 1);
}

TEST_F(LibraryPageTest, ArrowsMoveByItemAndRowAndSoundTheAlertAtTheEdges)
{
    addTen();
    page().setColumnCount(4);
    page().setColumnCount(4);
    EXPECT_EQ(logLines(QStringLiteral("[LibraryLayout] columnCount 1->4 section=All total=10 filtered=10")).size(), 1);
    EXPECT_EQ(logLines(QStringLiteral("[LibraryLayout] columnCount")).size(), 1);
    page().appear();
    struct Case {
        int key;
        Qt::KeyboardModifiers modifiers;
        const char* inspected;
        int beeps;
    };
    const QList<Case> cases{
        {Qt::Key_Left, Qt::NoModifier, "", 1},     {Qt::Key_Right, Qt::NoModifier, "i1", 1},
        {Qt::Key_Down, Qt::NoModifier, "i5", 1},   {Qt::Key_Down, Qt::NoModifier, "i9", 1},
        {Qt::Key_Down, Qt::NoModifier, "i9", 2},   {Qt::Key_Right, Qt::NoModifier, "i9", 3},
        {Qt::Key_Up, Qt::ShiftModifier, "i5", 3},
    };
    for (const Case& test : cases) {
        QKeyEvent event(QEvent::KeyPress, test.key, test.modifiers);
        ASSERT_TRUE(page().quickLookState()->handleKeyDown(event));
        QCoreApplication::processEvents();
        EXPECT_EQ(inspected(), QString::fromUtf8(test.inspected)) << test.key;
        EXPECT_EQ(beeps_, test.beeps) << test.key;
    }
    EXPECT_EQ(selected(), (QStringList{"i5", "i6", "i7", "i8", "i9"})) << "Shift extends from the anchor";
}

TEST_F(LibraryPageTest, TheOpenPanelFollowsTheInspectedItem)
{
    addTen();
    page().appear();
    page().tap(item(QStringLiteral("i2")), Qt::NoModifier);
    QKeyEvent space(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
    ASSERT_TRUE(page().quickLookState()->handleKeyDown(space));
    QCoreApplication::processEvents();
    EXPECT_EQ(page().quickLookState()->itemId(), QStringLiteral("i2"));
    QKeyEvent right(QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier);
    ASSERT_TRUE(page().quickLookState()->handleKeyDown(right));
    QCoreApplication::processEvents();
    EXPECT_EQ(page().quickLookState()->itemId(), QStringLiteral("i3"));
    EXPECT_EQ(page().quickLook()->title(), QStringLiteral("Item 3"));
}

TEST_F(LibraryPageTest, AppearAndDisappearReportTheInspectorWidth)
{
    page().appear();
    QCoreApplication::processEvents();
    EXPECT_EQ(inspectorWidth_, 270);
    page().disappear();
    QCoreApplication::processEvents();
    EXPECT_EQ(inspectorWidth_, 0);
    EXPECT_EQ(logLines(QStringLiteral("[LibraryLayout] appear section=All total=0 filtered=0 selectedId=nil inspector=nil"))
                  .size(),
              1);
    EXPECT_EQ(logLines(QStringLiteral("[LibraryLayout] inspectorWidth 0.0->270.0 route=library")).size(), 1);
    EXPECT_EQ(logLines(QStringLiteral("[LibraryLayout] inspectorWidth 270.0->0.0 route=library")).size(), 1);
    EXPECT_FALSE(page().quickLookState()->isMonitorInstalled());
}

TEST_F(LibraryPageTest, ThePagesLastWidthReachesTheWindowWhenThePageGoesAwayAtOnce)
{
    page().appear();
    QCoreApplication::processEvents();
    ASSERT_EQ(inspectorWidth_, 270);
    // Leaving the page destroys it right after its disappearance, before the queue turns.
    page().disappear();
    page_.reset();
    EXPECT_EQ(inspectorWidth_, 0);
    QCoreApplication::processEvents();
    EXPECT_EQ(inspectorWidth_, 0);
    EXPECT_EQ(logLines(QStringLiteral("[LibraryLayout] inspectorWidth 270.0->0.0 route=library")).size(), 1);
}

TEST_F(LibraryPageTest, SectionTexts)
{
    EXPECT_EQ(page().title(), QStringLiteral("Library"));
    EXPECT_EQ(page().emptyStateIcon(), QStringLiteral("folder"));
    EXPECT_EQ(page().emptyStateTitle(), QStringLiteral("Your Library is Empty"));
    switchSection(LibrarySection::favorites);
    EXPECT_EQ(page().title(), QStringLiteral("Favorites"));
    EXPECT_EQ(page().emptyStateIcon(), QStringLiteral("heart"));
    EXPECT_EQ(page().emptyStateTitle(), QStringLiteral("No Favorites Yet"));
    page().openBrowse();
    EXPECT_EQ(routes_, QStringList{QStringLiteral("browse")});
}

TEST_F(LibraryPageTest, TheGridSortsBySelectedOption)
{
    addLocal(QStringLiteral("b"), QStringLiteral("banana"), 3, 100, 100);
    addLocal(QStringLiteral("a"), QStringLiteral("Apple"), 2, 300, 300);
    addLocal(QStringLiteral("c"), QStringLiteral("cherry"), 1, 200, 200);
    const auto shown = [&] {
        QStringList ids;
        for (int row = 0; row < page().gridModel()->rowCount(); ++row) {
            ids << page().itemAtGridRow(row)->id();
        }
        return ids;
    };
    EXPECT_EQ(shown(), (QStringList{"c", "a", "b"}));
    const QList<std::pair<QString, QStringList>> cases{
        {QStringLiteral("Oldest"), {"b", "a", "c"}},
        {QStringLiteral("Title"), {"a", "b", "c"}},
        {QStringLiteral("Size"), {"a", "c", "b"}},
    };
    for (const auto& [title, expected] : cases) {
        page().gridModel()->chooseSort(title);
        EXPECT_EQ(page().viewModel()->selectedSortTitle(), title);
        EXPECT_EQ(shown(), expected) << title.toStdString();
    }
}

TEST_F(LibraryPageTest, MenusOfASingleItemAndOfASelection)
{
    addLocal(QStringLiteral("a"), QStringLiteral("A"), 2);
    addLocal(QStringLiteral("b"), QStringLiteral("B"), 1);
    addRemote(QStringLiteral("r"), QStringLiteral("R"));
    favorite({QStringLiteral("a"), QStringLiteral("r")});
    const auto titles = [](const QVariantList& entries) {
        QStringList titles;
        for (const QVariant& entry : entries) {
            const QVariantMap map = entry.toMap();
            titles << (map.value(QStringLiteral("kind")).toString() == QStringLiteral("divider")
                           ? QStringLiteral("-")
                           : map.value(QStringLiteral("title")).toString());
        }
        return titles;
    };
    EXPECT_EQ(titles(page().actions()->menu(0)),
              (QStringList{"Favorite", "-", "Publish to Community", "-", "Add to Playlist", "-", "Delete"}));
    EXPECT_EQ(titles(page().actions()->menu(1)).first(), QStringLiteral("Undo Favorite"));
    EXPECT_EQ(titles(page().actions()->menu(0).at(4).toMap().value(QStringLiteral("entries")).toList()),
              QStringList{"New Playlist…"});

    switchSection(LibrarySection::favorites);
    const int remoteRow = page().itemAtGridRow(0)->isRemote() ? 0 : 1;
    EXPECT_EQ(titles(page().actions()->menu(remoteRow)), QStringList{"Undo Favorite"});
    page().tap(*page().itemAtGridRow(0), Qt::NoModifier);
    page().tap(*page().itemAtGridRow(1), Qt::ControlModifier);
    EXPECT_EQ(titles(page().actions()->menu(remoteRow)), (QStringList{"Add to Playlist", "-", "Delete 1 Vistrels…"}));
}

TEST(LibraryItemActionsTest, NewPlaylistNames)
{
    const QList<std::pair<QStringList, QString>> cases{
        {{}, QStringLiteral("Playlist")},
        {{QStringLiteral("Playlist"), QStringLiteral("Playlist 1")}, QStringLiteral("Playlist 2")},
        {{QStringLiteral("Playlist 1")}, QStringLiteral("Playlist")},
        {{QStringLiteral("Playlist"), QStringLiteral("Playlist 2")}, QStringLiteral("Playlist 1")},
    };
    for (const auto& [existing, name] : cases) {
        EXPECT_EQ(LibraryItemActions::newPlaylistName(existing), name) << existing.join(',').toStdString();
    }
}

TEST_F(LibraryPageTest, NewPlaylistTakesTheNextFreeNameAndOpens)
{
    addLocal(QStringLiteral("a"), QStringLiteral("A"), 1);
    playlists_.create(QStringLiteral("Playlist"));
    playlists_.create(QStringLiteral("Playlist 1"));
    page().actions()->trigger(0, QStringLiteral("newPlaylist"));
    ASSERT_EQ(playlists_.playlists().size(), 3);
    const Playlist& created = playlists_.playlists().last();
    EXPECT_EQ(created.name, QStringLiteral("Playlist 2"));
    ASSERT_EQ(created.items.size(), 1);
    EXPECT_EQ(created.items.first().vistrelId, QStringLiteral("a"));
    EXPECT_EQ(routes_, QStringList{QStringLiteral("playlist:") + created.id.toString()});
}

TEST_F(LibraryPageTest, DeletingAsksFirstAndTheSingleDeleteToo)
{
    addLocal(QStringLiteral("a"), QStringLiteral("A"), 2);
    addLocal(QStringLiteral("b"), QStringLiteral("B"), 1);
    alerts_.answer = 1;
    page().actions()->trigger(0, QStringLiteral("delete"));
    QCoreApplication::processEvents();
    EXPECT_EQ(alerts_.alerts, QStringList{"Delete 1 Vistrel? | This action cannot be undone. | Delete,Cancel"});
    EXPECT_EQ(page().viewModel()->items().size(), 2);

    alerts_.answer = 0;
    page().actions()->trigger(0, QStringLiteral("delete"));
    waitUntil([&] { return page().viewModel()->items().size() == 1; });
    EXPECT_EQ(routes_, QStringList{QStringLiteral("unlisted:b")});
}

TEST_F(LibraryPageTest, AFailedDeletionIsShownAndTheRestAreDeleted)
{
    addLocal(QStringLiteral("a"), QStringLiteral("A"), 3);
    addLocal(QStringLiteral("b"), QStringLiteral("B"), 2);
    addLocal(QStringLiteral("c"), QStringLiteral("C"), 1);
    page().tap(item(QStringLiteral("a")), Qt::NoModifier);
    page().tap(item(QStringLiteral("c")), Qt::ShiftModifier);
    // While the user confirms, the first one to go (c, newest first) is deleted elsewhere.
    QuestionHook alerts;
    alerts.onAsk = [this] {
        library_->deleteVistrel(QStringLiteral("c"));
        lines_.clear();
    };
    services_.alerts = &alerts;
    awaitTask(page().actions()->deleteMultiSelected());
    EXPECT_EQ(alerts.alerts, QStringList{"Delete 3 Vistrels? | This action cannot be undone. | Delete,Cancel"});
    EXPECT_EQ(alerts.errors, QStringList{"Unable to get Vistrel with id c"});
    EXPECT_EQ(logLines(QStringLiteral("Failed to delete selected library item c: Unable to get Vistrel with id c"))
                  .size(),
              1);
    EXPECT_EQ(library_->fetchVistrel(QStringLiteral("a")), nullptr);
    EXPECT_EQ(library_->fetchVistrel(QStringLiteral("b")), nullptr);
    EXPECT_TRUE(selected().isEmpty());
}

TEST(LibraryInspectorModelTest, AuthorNames)
{
    UserProfileRecord me(QStringLiteral("profile-_me"));
    me.setUser(CloudReference{CloudRecordID{QStringLiteral("_me")}});
    const auto profile = [](bool isPublic, const std::optional<QString>& name) {
        UserProfileRecord record(QStringLiteral("profile-_other"));
        record.setIsPublic(isPublic);
        record.setDisplayName(name);
        return record;
    };
    struct Case {
        const char* name;
        std::optional<UserProfileRecord> signedIn;
        QString author;
        std::optional<UserProfileRecord> authorProfile;
        QString expected;
    };
    const QList<Case> cases{
        {"the user's own", me, QStringLiteral("_me"), std::nullopt, QStringLiteral("You")},
        {"public with a name", me, QStringLiteral("_other"), profile(true, QStringLiteral("Ann")), QStringLiteral("Ann")},
        {"private with a name", me, QStringLiteral("_other"), profile(false, QStringLiteral("Ann")),
         QStringLiteral("Vistrel User")},
        {"public without a name", std::nullopt, QStringLiteral("_other"), profile(true, QString()),
         QStringLiteral("Vistrel User")},
        {"no profile yet", std::nullopt, QStringLiteral("_me"), std::nullopt, QStringLiteral("Vistrel User")},
    };
    for (const Case& test : cases) {
        EXPECT_EQ(LibraryInspectorModel::authorName(test.signedIn, test.author, test.authorProfile), test.expected)
            << test.name;
    }
}

TEST_F(LibraryPageTest, InspectorMetadataAndTags)
{
    Vistrel& vistrel = addLocal(QStringLiteral("m"), QStringLiteral(""), 1, 3840, 2160);
    vistrel.setFileSize(12'345'678);
    vistrel.setDuration(8.4);
    vistrel.setTags(QStringLiteral(" , ,sky,  night ,"));
    const LibraryItem local = LibraryItem::local(vistrel);
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    const auto rows = LibraryInspectorModel::metadata(local, english);
    ASSERT_EQ(rows.size(), 4);
    EXPECT_EQ(rows[0], (std::pair<QString, QString>{"Resolution", QStringLiteral("3840 \u00D7 2160")}));
    EXPECT_EQ(rows[1].first, QStringLiteral("File Size"));
    EXPECT_EQ(rows[2], (std::pair<QString, QString>{"Duration", "0:08"}));
    EXPECT_EQ(rows[3].first, QStringLiteral("Added"));
    EXPECT_EQ(LibraryInspectorModel::tags(local), (QStringList{"sky", "night"}));
    EXPECT_EQ(LibraryInspectorModel::displayTitle(local.optionalTitle()), QStringLiteral("Untitled"));

    const QList<std::pair<double, QString>> durations{{3725, "62:05"}, {59.9, "0:59"}, {60, "1:00"}};
    for (const auto& [seconds, text] : durations) {
        EXPECT_EQ(LibraryInspectorModel::duration(seconds), text) << seconds;
    }

    vistrel.setWidth(0);
    vistrel.setFileSize(0);
    vistrel.setDuration(std::numeric_limits<double>::quiet_NaN());
    vistrel.setTags(QStringLiteral(", ,"));
    const LibraryItem changed = LibraryItem::local(vistrel);
    EXPECT_EQ(LibraryInspectorModel::metadata(changed, english).size(), 1) << "only Added";
    EXPECT_TRUE(LibraryInspectorModel::tags(changed).isEmpty());

    VistrelRecord record(QStringLiteral("r"));
    record.setTags({QStringLiteral(" sea "), QString()});
    record.setDuration(3725);
    const auto remoteRows = LibraryInspectorModel::metadata(LibraryItem::remote(record), english);
    ASSERT_EQ(remoteRows.size(), 1);
    EXPECT_EQ(remoteRows[0].first, QStringLiteral("Duration"));
    EXPECT_EQ(LibraryInspectorModel::tags(LibraryItem::remote(record)), QStringList{"sea"});
}

TEST_F(LibraryPageTest, TheInspectorLoadLogsItsStartAndEndAndDropsStaleResults)
{
    Vistrel& plain = addLocal(QStringLiteral("p"), QStringLiteral("P"), 2);
    Vistrel& builtIn = addLocal(LibraryInspectorModel::defaultVistrelIdentifier(), QStringLiteral("Default"), 1);
    builtIn.setRecordID(LibraryInspectorModel::defaultVistrelIdentifier());
    QFile preview(library_->largePreviewURL(QStringLiteral("p")));
    QDir().mkpath(QFileInfo(preview).absolutePath());
    ASSERT_TRUE(preview.open(QIODevice::WriteOnly));
    preview.close();
    LibraryInspectorModel& inspector = *page().inspector();

    inspector.inspect(LibraryItem::local(builtIn));
    waitUntil([&] { return !logLines(QStringLiteral("[LibraryInspector] taskComplete id=3B29")).isEmpty(); });
    EXPECT_EQ(logLines(QStringLiteral(" author=nil")).size(), 1);
    EXPECT_FALSE(inspector.showsAuthor());

    inspector.inspect(LibraryItem::local(plain));
    waitUntil([&] { return !logLines(QStringLiteral("[LibraryInspector] taskComplete id=p")).isEmpty(); });
    EXPECT_EQ(logLines(QStringLiteral("[LibraryInspector] previewLocal id=p largePreview=")).size(), 1);
    EXPECT_EQ(logLines(QStringLiteral("exists=true")).size(), 1);
    EXPECT_EQ(logLines(QStringLiteral("preview=source=local file=")).size(), 1);

    // A remote record whose author fetch waits while the inspector moves on.
    VistrelRecord record = addRemote(QStringLiteral("r"), QStringLiteral("R"));
    record.setAuthor(CloudReference{CloudRecordID{QStringLiteral("_bob")}});
    record.setPreview(CloudReference{CloudRecordID{QStringLiteral("r-preview")}});
    holdCloud();
    lines_.clear();
    inspector.inspect(LibraryItem::remote(record));
    EXPECT_EQ(inspector.previewRecord(), QStringLiteral("r-preview"));
    inspector.inspect(LibraryItem::local(plain));
    release();
    // The superseded run logs its end like any other, with the inspector's state of that moment.
    waitUntil([&] { return !logLines(QStringLiteral("[LibraryInspector] taskComplete id=r ")).isEmpty(); });
    EXPECT_EQ(logLines(QStringLiteral("[LibraryInspector] taskComplete id=r thumbnail=")).size(), 1);
    EXPECT_TRUE(logLines(QStringLiteral("taskSuperseded")).isEmpty());
    EXPECT_FALSE(inspector.showsAuthor());
    EXPECT_TRUE(inspector.previewRecord().isEmpty());
}
