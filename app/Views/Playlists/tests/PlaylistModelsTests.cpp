#include "EventWait.h"
#include "PlaylistCardModel.h"
#include "PlaylistDetailModel.h"
#include "PlaylistPagesTest.h"
#include "PlaylistPresentation.h"
#include "PlaylistSheetModel.h"
#include "PlaylistsPageModel.h"

#include <QFile>
#include <QSignalSpy>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

const QString displayA = QStringLiteral("11111111-2222-3333-4444-555555555555");
const QString displayB = QStringLiteral("AAAAAAAA-BBBB-CCCC-DDDD-EEEEEEEEEEEE");
const QString displayC = QStringLiteral("CCCCCCCC-BBBB-CCCC-DDDD-EEEEEEEEEEEE");

bool waitForArtwork(PlaylistSheetModel& sheet)
{
    return processEventsUntil([&] { return !sheet.isLoading(); });
}

class PlaylistSheetTest : public PlaylistPagesTest {};

TEST_F(PlaylistSheetTest, NamesAreTrimmedOfSpacesTabsAndLineBreaks)
{
    const struct {
        QString typed;
        QString stored;
    } cases[]{
        {QStringLiteral("  Dunes  "), QStringLiteral("Dunes")},
        {QStringLiteral("\tDunes\t"), QStringLiteral("Dunes")},
        {QChar(0x00A0) + QStringLiteral("Dunes") + QChar(0x00A0), QStringLiteral("Dunes")},
        {QChar(0x3000) + QStringLiteral("Dunes") + QChar(0x3000), QStringLiteral("Dunes")},
        {QStringLiteral("\nDunes\n"), QStringLiteral("Dunes")},
        {QStringLiteral("Sand  Dunes"), QStringLiteral("Sand  Dunes")},
        {QStringLiteral("   "), QString()},
        {QStringLiteral("\n"), QString()},
        {QStringLiteral("\t") + QChar(0x3000) + QStringLiteral("\r\n"), QString()},
    };
    for (const auto& testCase : cases) {
        EXPECT_EQ(PlaylistPresentation::trimmedName(testCase.typed), testCase.stored)
            << testCase.typed.toStdString();
    }

    start({});
    for (const auto& testCase : cases) {
        PlaylistSheetModel sheet;
        sheet.setName(testCase.typed);
        EXPECT_EQ(sheet.canSave(), !testCase.stored.isEmpty()) << testCase.typed.toStdString();
        EXPECT_EQ(sheet.save(), !testCase.stored.isEmpty());
    }
    QStringList names;
    for (const Playlist& created : manager_->playlists()) {
        names << created.name;
    }
    EXPECT_EQ(names, QStringList(6, QStringLiteral("Dunes")).mid(0, 5) << QStringLiteral("Sand  Dunes"));
}

TEST_F(PlaylistSheetTest, SavingCallsTheManagerInOrderAndOnlyOnce)
{
    const QString red = writeImage(QStringLiteral("red.png"), Qt::red);
    Playlist withArtwork = playlist(QStringLiteral("Art"), {QStringLiteral("a")});
    withArtwork.artworkURL = QUrl::fromLocalFile(writeImage(QStringLiteral("old.png"), Qt::blue));
    const Playlist plain = playlist(QStringLiteral("Plain"), {QStringLiteral("a")});
    start({withArtwork, plain});
    const QString artId = withArtwork.id.toString(QUuid::WithoutBraces);
    const QString plainId = plain.id.toString(QUuid::WithoutBraces);

    const struct {
        const char* what;
        QString editing;
        std::function<void(PlaylistSheetModel&)> edit;
        QStringList expected;
    } cases[]{
        {"create", {}, [](PlaylistSheetModel& sheet) { sheet.setName(QStringLiteral("New")); }, {"created"}},
        {"create with artwork",
         {},
         [&](PlaylistSheetModel& sheet) {
             sheet.setName(QStringLiteral("Painted"));
             sheet.chooseFile(QUrl::fromLocalFile(red));
         },
         {"created"}},
        {"rename only",
         plainId,
         [](PlaylistSheetModel& sheet) { sheet.setName(QStringLiteral("Renamed")); },
         {"renamed"}},
        {"rename then artwork",
         plainId,
         [&](PlaylistSheetModel& sheet) { sheet.chooseFile(QUrl::fromLocalFile(red)); },
         {"renamed", "saved artwork"}},
        {"rename then clear",
         artId,
         [](PlaylistSheetModel& sheet) { sheet.removeArtwork(); },
         {"renamed", "cleared artwork"}},
    };
    for (const auto& testCase : cases) {
        lines_.clear();
        PlaylistSheetModel sheet;
        sheet.setEditingId(testCase.editing);
        ASSERT_TRUE(waitForArtwork(sheet));
        testCase.edit(sheet);
        ASSERT_TRUE(waitForArtwork(sheet));
        QSignalSpy saved(&sheet, &PlaylistSheetModel::saved);
        EXPECT_TRUE(sheet.save()) << testCase.what;
        EXPECT_FALSE(sheet.save()) << "a second Return saves nothing: " << testCase.what;
        EXPECT_EQ(saved.size(), 1);
        EXPECT_EQ(operations(), testCase.expected) << testCase.what;
    }
    const Playlist painted = manager_->playlists().at(3);
    ASSERT_EQ(painted.name, QStringLiteral("Painted"));
    ASSERT_TRUE(painted.artworkURL);
    EXPECT_EQ(QImage(painted.artworkURL->toLocalFile()).pixelColor(0, 0), QColor(Qt::red));
    EXPECT_FALSE(stored(withArtwork.id).artworkURL);
    EXPECT_TRUE(stored(plain.id).artworkURL);
}

TEST_F(PlaylistSheetTest, AChosenFileThatIsNoRegularFileGivesNoArtworkWithoutWaiting)
{
    const QString fifo = path(QStringLiteral("fifo.png"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString zero = path(QStringLiteral("zero.png"));
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), zero));
    start({});
    PlaylistSheetModel sheet;
    for (const QString& chosen : {fifo, zero, path()}) {
        sheet.chooseFile(QUrl::fromLocalFile(chosen));
        ASSERT_TRUE(waitForArtwork(sheet)) << chosen.toStdString();
        EXPECT_FALSE(sheet.hasArtwork()) << chosen.toStdString();
    }
}

TEST_F(PlaylistSheetTest, EditingShowsTheFirstThumbnailWithoutStoringIt)
{
    const QString thumbnail = writeImage(QStringLiteral("thumb.png"), Qt::green);
    Playlist plain = playlist(QStringLiteral("Plain"));
    plain.items = {item(QStringLiteral("a"))};
    plain.items[0].thumbnailUrl = QUrl::fromLocalFile(thumbnail);
    start({plain});
    PlaylistSheetModel sheet;
    sheet.setEditingId(plain.id.toString());
    EXPECT_EQ(sheet.title(), QStringLiteral("Edit Playlist"));
    EXPECT_EQ(sheet.confirmTitle(), QStringLiteral("Save"));
    EXPECT_EQ(sheet.name(), QStringLiteral("Plain"));
    ASSERT_TRUE(waitForArtwork(sheet));
    EXPECT_TRUE(sheet.hasArtwork());
    EXPECT_EQ(sheet.artwork().pixelColor(0, 0), QColor(Qt::green));
    EXPECT_FALSE(sheet.artworkEdited());
    sheet.setName(QStringLiteral("Renamed"));
    sheet.save();
    EXPECT_EQ(operations(), QStringList{QStringLiteral("renamed")});
    EXPECT_FALSE(stored(plain.id).artworkURL);
}

TEST_F(PlaylistSheetTest, AFileThatIsNoImageLeavesTheWellAsItWas)
{
    start({});
    PlaylistSheetModel sheet;
    EXPECT_EQ(sheet.title(), QStringLiteral("New Playlist"));
    EXPECT_EQ(sheet.confirmTitle(), QStringLiteral("Create Playlist"));
    sheet.chooseFile(QUrl::fromLocalFile(writeImage(QStringLiteral("red.png"), Qt::red)));
    ASSERT_TRUE(waitForArtwork(sheet));
    ASSERT_EQ(sheet.artwork().pixelColor(0, 0), QColor(Qt::red));

    QFile text(path(QStringLiteral("notes.txt")));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("not an image");
    text.close();
    for (const QUrl& refused :
         {QUrl::fromLocalFile(text.fileName()), QUrl::fromLocalFile(path(QStringLiteral("missing.png"))),
          QUrl(QStringLiteral("https://example.com/a.png"))}) {
        sheet.chooseFile(refused);
        ASSERT_TRUE(waitForArtwork(sheet));
        EXPECT_TRUE(sheet.hasArtwork()) << refused.toString().toStdString();
        EXPECT_EQ(sheet.artwork().pixelColor(0, 0), QColor(Qt::red)) << refused.toString().toStdString();
    }
    // The latest request wins: a drop made while a decode runs is not overwritten by it.
    sheet.chooseFile(QUrl::fromLocalFile(writeImage(QStringLiteral("blue.png"), Qt::blue)));
    QImage green(4, 4, QImage::Format_ARGB32);
    green.fill(Qt::green);
    sheet.dropImage(green);
    ASSERT_TRUE(waitForArtwork(sheet));
    QCoreApplication::processEvents();
    EXPECT_EQ(sheet.artwork().pixelColor(0, 0), QColor(Qt::green));
}

class PlaylistDetailTest : public PlaylistPagesTest {};

TEST_F(PlaylistDetailTest, FollowsThePlaylistUntilItIsGone)
{
    const Playlist mix = playlist(QStringLiteral("Mix"), {QStringLiteral("a"), QStringLiteral("b")});
    start({mix});
    PlaylistDetailModel page;
    page.setPlaylistId(mix.id.toString());
    EXPECT_TRUE(page.found());
    EXPECT_EQ(page.navigationTitle(), QStringLiteral("Mix"));
    EXPECT_EQ(page.countText(), QStringLiteral("2 vistrels"));
    EXPECT_TRUE(page.hasToolbar());
    EXPECT_EQ(page.actions().first().toMap().value("text"), QStringLiteral("Favorite"));
    EXPECT_EQ(page.deleteMessage(),
              QStringLiteral("This will permanently remove \"Mix\". Your vistrels will not be deleted."));

    manager_->rename(mix, QStringLiteral("Evening"));
    EXPECT_EQ(page.navigationTitle(), QStringLiteral("Evening"));
    page.toggleFavorite();
    EXPECT_TRUE(stored(mix.id).isFavorite);
    EXPECT_EQ(page.actions().first().toMap().value("text"), QStringLiteral("Unfavorite"));
    page.duplicate();
    EXPECT_EQ(manager_->playlists().at(1).name, QStringLiteral("Evening Copy"));
    EXPECT_EQ(page.navigationTitle(), QStringLiteral("Evening"));

    manager_->delete_(mix);
    EXPECT_FALSE(page.found());
    EXPECT_EQ(page.navigationTitle(), QStringLiteral("Playlist"));
    EXPECT_FALSE(page.hasToolbar());
    EXPECT_TRUE(page.actions().isEmpty());

    PlaylistDetailModel favorites;
    favorites.setPlaylistId(PlaylistManager::favoritesPlaylistID.toString());
    EXPECT_TRUE(favorites.found());
    EXPECT_TRUE(favorites.isFavorites());
    EXPECT_FALSE(favorites.hasToolbar());
}

TEST_F(PlaylistDetailTest, CountLineSaysVistrelOnlyForOne)
{
    for (const auto& [count, text] :
         {std::pair{0, "0 vistrels"}, {1, "1 vistrel"}, {2, "2 vistrels"}, {12, "12 vistrels"}}) {
        EXPECT_EQ(PlaylistPresentation::itemCountText(count), QString::fromLatin1(text));
    }
}

TEST_F(PlaylistDetailTest, HeaderFollowsTheArtworkAndCrossFadesOnlyAfterAnImage)
{
    Playlist mix = playlist(QStringLiteral("Mix"), {QStringLiteral("a"), QStringLiteral("b")});
    start({mix});
    PlaylistDetailModel page;
    page.setPlaylistId(mix.id.toString());
    EXPECT_EQ(page.headerImageUrl(), mix.items[0].thumbnailUrl);
    EXPECT_FALSE(page.headerAnimated()) << "the first image shows at once";

    QSignalSpy changed(&page, &PlaylistDetailModel::headerImageChanged);
    manager_->moveItems(mix.id, {1}, 0);
    EXPECT_EQ(page.headerImageUrl(), mix.items[1].thumbnailUrl);
    EXPECT_TRUE(page.headerAnimated());
    manager_->rename(mix, QStringLiteral("Same header"));
    EXPECT_EQ(changed.size(), 1) << "an unchanged header URL loads nothing";

    manager_->setArtwork(QImage(writeImage(QStringLiteral("red.png"), Qt::red)), mix);
    const QUrl first = page.headerImageUrl();
    EXPECT_TRUE(first.toLocalFile().startsWith(path(QStringLiteral("artwork"))));
    manager_->setArtwork(QImage(writeImage(QStringLiteral("blue.png"), Qt::blue)), mix);
    EXPECT_NE(page.headerImageUrl(), first) << "each new artwork has a new file";

    Playlist empty = playlist(QStringLiteral("Empty"));
    empty.artworkURL = QUrl::fromLocalFile(writeImage(QStringLiteral("green.png"), Qt::green));
    manager_->delete_(mix);
    PlaylistDetailModel other;
    suite_.set(SharedSettings::playlists(), PlaylistsStore{{empty}});
    QCoreApplication::processEvents();
    other.setPlaylistId(empty.id.toString());
    ASSERT_TRUE(other.found());
    manager_->clearArtwork(other.playlist().value());
    EXPECT_EQ(other.headerImageUrl(), QUrl());
    EXPECT_FALSE(other.headerAnimated());
}

TEST_F(PlaylistDetailTest, PlayGoesToEveryDisplayOrToTheOneChosenInDisplayOrder)
{
    const Playlist mix = playlist(QStringLiteral("Mix"), {QStringLiteral("a")});
    const QList<ScreenInfo> two{screen(QStringLiteral("DP-1"), QStringLiteral("Zeta"), displayA),
                                screen(QStringLiteral("DP-2"), QStringLiteral("Alpha"), displayB)};
    start({mix}, DisplayMode::individual, two);
    PlaylistDetailModel page;
    page.setPlaylistId(mix.id.toString());
    PlaylistPlayControl& play = *page.playControl();
    ASSERT_TRUE(play.showsMenu());
    EXPECT_EQ(play.displayNames(), (QStringList{QStringLiteral("Alpha"), QStringLiteral("Zeta")}));
    play.playOn(1);
    const PlayerConfiguration afterZeta = configuration();
    ASSERT_TRUE(afterZeta.individual.contains(QUuid::fromString(displayA)));
    EXPECT_EQ(afterZeta.individual.value(QUuid::fromString(displayA)).sourcePlaylistId, mix.id);
    EXPECT_FALSE(afterZeta.individual.contains(QUuid::fromString(displayB)));

    changeScreens({two.first()});
    EXPECT_FALSE(play.showsMenu()) << "one display: a plain button";
    changeScreens(two +
                  QList<ScreenInfo>{screen(QStringLiteral("HDMI-1"), QStringLiteral("Alpha"), displayC)});
    EXPECT_EQ(play.displayNames(),
              (QStringList{QStringLiteral("Alpha"), QStringLiteral("Alpha"), QStringLiteral("Zeta")}));
}

TEST_F(PlaylistDetailTest, MirroredPlayActivatesWithoutADisplay)
{
    const Playlist mix = playlist(QStringLiteral("Mix"), {QStringLiteral("a")});
    start({mix}, DisplayMode::mirrored,
          {screen(QStringLiteral("DP-1"), QStringLiteral("Zeta"), displayA),
           screen(QStringLiteral("DP-2"), QStringLiteral("Alpha"), displayB)});
    PlaylistDetailModel page;
    page.setPlaylistId(mix.id.toString());
    EXPECT_FALSE(page.playControl()->showsMenu());
    page.playControl()->play();
    EXPECT_EQ(configuration().mirrored.sourcePlaylistId, mix.id);
}

TEST_F(PlaylistDetailTest, DeleteConfirmedDeletesAndLeavesThePage)
{
    const Playlist mix = playlist(QStringLiteral("Mix"));
    start({mix});
    PlaylistDetailModel page;
    page.setPlaylistId(mix.id.toString());
    EXPECT_EQ(left_, 0);
    page.confirmDelete();
    EXPECT_EQ(left_, 1);
    EXPECT_TRUE(manager_->playlists().isEmpty());
    EXPECT_EQ(operations(), QStringList{QStringLiteral("deleted")});
}

TEST_F(PlaylistDetailTest, ArrowMovesSelectAndBeepAtTheEnds)
{
    const Playlist mix =
        playlist(QStringLiteral("Mix"), {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
    const Playlist empty = playlist(QStringLiteral("Empty"));
    start({mix, empty});
    PlaylistDetailModel none;
    none.setPlaylistId(empty.id.toString());
    none.navigate(1);
    none.navigate(-1);
    EXPECT_EQ(sound_->plays, 0) << "an empty list stays silent";

    const struct {
        int selected;
        int delta;
        int expected;
        int beeps;
    } cases[]{
        {-1, 1, 0, 0}, {-1, -1, 0, 0}, {0, -1, 0, 1}, {0, 1, 1, 0}, {2, 1, 2, 1}, {2, -1, 1, 0},
    };
    for (const auto& testCase : cases) {
        PlaylistDetailModel page;
        page.setPlaylistId(mix.id.toString());
        if (testCase.selected >= 0) {
            page.select(testCase.selected);
        }
        sound_->plays = 0;
        QSignalSpy scrolled(&page, &PlaylistDetailModel::scrollToRowRequested);
        page.navigate(testCase.delta);
        EXPECT_EQ(page.selectedRow(), testCase.expected) << testCase.selected << " " << testCase.delta;
        EXPECT_EQ(sound_->plays, testCase.beeps) << testCase.selected << " " << testCase.delta;
        EXPECT_EQ(scrolled.size(), testCase.beeps == 0 ? 1 : 0);
    }

    PlaylistDetailModel page;
    page.setPlaylistId(mix.id.toString());
    page.select(2);
    manager_->removeItem(mix.items[2], mix);
    EXPECT_EQ(page.selectedRow(), -1);
    page.navigate(-1);
    EXPECT_EQ(page.selectedRow(), 0) << "a removed selection starts again from the first row";
}

TEST_F(PlaylistDetailTest, RowMenuOffersTheOtherUserPlaylistsAndRemoval)
{
    const Playlist mix = playlist(QStringLiteral("Mix"), {QStringLiteral("a")});
    const Playlist other = playlist(QStringLiteral("Other"));
    start({mix, other});
    const auto texts = [](const QVariantList& entries) {
        QStringList result;
        for (const QVariant& entry : entries) {
            const QVariantMap map = entry.toMap();
            result << (map.value("separator").toBool() ? QStringLiteral("---")
                                                       : map.value("text").toString());
        }
        return result;
    };
    PlaylistDetailModel page;
    page.setPlaylistId(mix.id.toString());
    const QVariantList menu = page.rowMenu(0);
    EXPECT_EQ(texts(menu),
              (QStringList{"Favorite", "---", "Add to Playlist", "---", "Remove from Playlist"}));
    EXPECT_EQ(texts(menu.at(2).toMap().value("entries").toList()),
              (QStringList{"Other", "---", "New Playlist…"}));
    EXPECT_TRUE(menu.at(4).toMap().value("destructive").toBool());

    page.triggerRowAction(0, QStringLiteral("addToPlaylist"), other.id.toString());
    EXPECT_EQ(ids(stored(other.id).items), QStringList{QStringLiteral("a")});

    PlaylistDetailModel alone;
    alone.setPlaylistId(other.id.toString());
    manager_->delete_(mix);
    EXPECT_EQ(texts(alone.rowMenu(0).at(2).toMap().value("entries").toList()), QStringList{"New Playlist…"});

    manager_->removeItem(item(QStringLiteral("a")), other);
    PlaylistDetailModel favorites;
    suite_.set(SharedSettings::playlists(), PlaylistsStore{{}});
    QCoreApplication::processEvents();
    favorites.setPlaylistId(PlaylistManager::favoritesPlaylistID.toString());
    EXPECT_TRUE(favorites.rowMenu(0).isEmpty()) << "no rows";
    page.triggerRowAction(0, QStringLiteral("remove"));
}

TEST_F(PlaylistDetailTest, NewPlaylistTakesTheFirstFreeNameAndOpensIt)
{
    const struct {
        QStringList taken;
        const char* expected;
    } cases[]{
        {{}, "Playlist"},           {{"Playlist", "Playlist 1"}, "Playlist 2"}, {{"Playlist 1"}, "Playlist"},
        {{"playlist"}, "Playlist"}, {{"Playlist", "Playlist 2"}, "Playlist 1"},
    };
    for (const auto& testCase : cases) {
        EXPECT_EQ(PlaylistDetailModel::newPlaylistName(testCase.taken),
                  QString::fromLatin1(testCase.expected));
    }

    const Playlist mix = playlist(QStringLiteral("Playlist"), {QStringLiteral("a")});
    start({mix});
    PlaylistDetailModel page;
    page.setPlaylistId(mix.id.toString());
    page.triggerRowAction(0, QStringLiteral("newPlaylist"));
    ASSERT_EQ(manager_->playlists().size(), 2);
    const Playlist created = manager_->playlists().last();
    EXPECT_EQ(created.name, QStringLiteral("Playlist 1"));
    EXPECT_EQ(ids(created.items), QStringList{QStringLiteral("a")});
    EXPECT_EQ(opened_, QList<QUuid>{created.id});
}

TEST_F(PlaylistDetailTest, OnlyThisListsOwnDragMovesARow)
{
    const QStringList abcd{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"),
                           QStringLiteral("D")};
    const struct {
        int from;
        int onto;
        QStringList expected;
    } moves[]{{0, 2, {"B", "C", "A", "D"}}, {3, 1, {"A", "D", "B", "C"}}};
    for (const auto& move : moves) {
        const Playlist mix = playlist(QStringLiteral("Mix"), abcd);
        start({mix});
        PlaylistDetailModel page;
        page.setPlaylistId(mix.id.toString());
        page.beginDrag(move.from);
        page.dragEntered(move.onto);
        EXPECT_TRUE(
            page.rows()->data(page.rows()->index(move.onto), PlaylistItemListModel::DropTargetRole).toBool());
        EXPECT_TRUE(page.drop(move.onto, abcd.at(move.from)));
        EXPECT_EQ(ids(stored(mix.id).items), move.expected);
        EXPECT_FALSE(page.isDragging());
    }

    const Playlist mix = playlist(QStringLiteral("Mix"), abcd);
    start({mix});
    PlaylistDetailModel page;
    page.setPlaylistId(mix.id.toString());
    EXPECT_FALSE(page.drop(2, QStringLiteral("A"))) << "no drag of this list";
    page.beginDrag(1);
    EXPECT_FALSE(page.drop(1, QStringLiteral("B"))) << "onto itself";
    EXPECT_FALSE(page.drop(2, QStringLiteral("something else"))) << "another program's text";
    page.endDrag();
    EXPECT_FALSE(page.drop(2, QStringLiteral("B"))) << "a drag that ended";
    EXPECT_EQ(ids(stored(mix.id).items), abcd);
    EXPECT_FALSE(operations().contains(QStringLiteral("reordered")));
}

TEST_F(PlaylistDetailTest, DuplicateEntriesAreToldApartByOccurrence)
{
    const Playlist mix =
        playlist(QStringLiteral("Mix"), {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("A")});
    start({mix});
    PlaylistDetailModel page;
    page.setPlaylistId(mix.id.toString());
    page.select(2);
    EXPECT_EQ(page.selectedRow(), 2);
    EXPECT_FALSE(page.rows()->data(page.rows()->index(0), PlaylistItemListModel::SelectedRole).toBool());
    page.beginDrag(2);
    EXPECT_TRUE(page.drop(1, QStringLiteral("A")));
    EXPECT_EQ(ids(stored(mix.id).items), (QStringList{"A", "A", "B"}));
}

TEST_F(PlaylistDetailTest, RowsShowDurationsAndOnlyLocalThumbnails)
{
    Playlist mix = playlist(QStringLiteral("Mix"));
    mix.items = {item(QStringLiteral("a"), 3605), item(QStringLiteral("b"))};
    mix.items[1].thumbnailUrl = QUrl(QStringLiteral("https://example.com/b.png"));
    start({mix});
    PlaylistDetailModel page;
    page.setPlaylistId(mix.id.toString());
    PlaylistItemListModel& rows = *page.rows();
    EXPECT_EQ(rows.data(rows.index(0), PlaylistItemListModel::DurationTextRole), QStringLiteral("60:05"));
    EXPECT_EQ(rows.data(rows.index(1), PlaylistItemListModel::DurationTextRole), QString());
    EXPECT_EQ(rows.data(rows.index(0), PlaylistItemListModel::ThumbnailUrlRole), mix.items[0].thumbnailUrl);
    EXPECT_EQ(rows.data(rows.index(1), PlaylistItemListModel::ThumbnailUrlRole), QUrl());
}

class PlaylistsPageTest : public PlaylistPagesTest {};

TEST_F(PlaylistsPageTest, GridFollowsTheManagerAndOffersNoMenuForFavorites)
{
    for (const auto& [width, columns] : {std::pair{372.0, 2}, {371.0, 1}, {0.0, 1}, {566.0, 3}, {565.0, 2}}) {
        EXPECT_EQ(PlaylistsPageModel::columns(width), columns) << width;
    }
    const Playlist first = playlist(QStringLiteral("First"));
    Playlist starred = playlist(QStringLiteral("Starred"));
    starred.isFavorite = true;
    start({first, starred});
    PlaylistsPageModel page;
    PlaylistGridModel& cards = *page.cards();
    const auto names = [&] {
        QStringList result;
        for (int row = 0; row < cards.rowCount(); ++row) {
            result << cards.data(cards.index(row), PlaylistGridModel::NameRole).toString();
        }
        return result;
    };
    ASSERT_EQ(cards.rowCount(), 3);
    EXPECT_TRUE(cards.data(cards.index(0), PlaylistGridModel::IsFavoritesRole).toBool());
    EXPECT_TRUE(page.cardMenu(PlaylistManager::favoritesPlaylistID.toString()).isEmpty());
    EXPECT_EQ(page.cardMenu(starred.id.toString()).first().toMap().value("text"),
              QStringLiteral("Unfavorite"));
    EXPECT_EQ(page.cardMenu(first.id.toString()).last().toMap().value("text"), QStringLiteral("Delete"));

    QSignalSpy inserted(&cards, &QAbstractItemModel::rowsInserted);
    page.triggerCardAction(first.id.toString(), QStringLiteral("duplicate"));
    EXPECT_EQ(names().mid(1), (QStringList{"First", "First Copy", "Starred"}));
    EXPECT_EQ(inserted.size(), 1) << "the copy is inserted, not the grid rebuilt";
    page.triggerCardAction(starred.id.toString(), QStringLiteral("unfavorite"));
    EXPECT_FALSE(stored(starred.id).isFavorite);
    page.triggerCardAction(PlaylistManager::favoritesPlaylistID.toString(), QStringLiteral("delete"));
    page.triggerCardAction(first.id.toString(), QStringLiteral("delete"));
    EXPECT_EQ(names().mid(1), (QStringList{"First Copy", "Starred"}));

    page.open(starred.id.toString());
    EXPECT_EQ(opened_, QList<QUuid>{starred.id});
}

TEST_F(PlaylistsPageTest, CardLoadsItsArtworkOncePerUrlAndAgainAfterACancelledLoad)
{
    start({});
    PlaylistCardModel card;
    const QUrl first = QUrl::fromLocalFile(QStringLiteral("/art/1.png"));
    card.setArtworkUrl(first);
    EXPECT_EQ(card.imageSource(), QUrl()) << "nothing loads before the card appears";
    card.appeared();
    EXPECT_EQ(card.imageSource(), first);
    card.disappeared();
    EXPECT_EQ(card.imageSource(), QUrl()) << "the load still running is cancelled";
    card.appeared();
    EXPECT_EQ(card.imageSource(), first) << "and runs again on the next appearance";
    card.loadFinished();
    card.disappeared();
    EXPECT_EQ(card.imageSource(), first) << "a loaded image stays while the card is away";
    QSignalSpy reloaded(&card, &PlaylistCardModel::imageSourceChanged);
    card.appeared();
    EXPECT_EQ(reloaded.size(), 0);
    const QUrl second = QUrl::fromLocalFile(QStringLiteral("/art/2.png"));
    card.setArtworkUrl(second);
    EXPECT_EQ(card.imageSource(), second);
    card.setArtworkUrl(QUrl());
    EXPECT_EQ(card.imageSource(), QUrl());
}

} // namespace
