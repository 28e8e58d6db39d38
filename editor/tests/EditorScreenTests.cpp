#include "Appearance.h"
#include "ApplicationPalette.h"
#include "EditorDialogs.h"
#include "Palette.h"
#include "TextStyles.h"
#include "TimingCurves.h"
#include "VistrelEditor.h"

#include "AwaitTask.h"
#include "EventWait.h"
#include "ExportState.h"
#include "Fixtures.h"
#include "ImageContrast.h"
#include "QuickItemSearch.h"
#include "SourceAssetInfo.h"

#include <QDir>
#include <QEasingCurve>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMimeData>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QSet>
#include <QSignalSpy>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>
#include <cmath>
#include <gtest/gtest.h>

Q_IMPORT_QML_PLUGIN(Vistrel_MediaPlugin)
Q_IMPORT_QML_PLUGIN(Vistrel_EditorPlugin)
Q_IMPORT_QML_PLUGIN(Vistrel_UIPlugin)
Q_IMPORT_QML_PLUGIN(Norvane_CorePlugin)

namespace {

// Waits end on the event they wait for; this only stops a hang inside the test's time limit.
constexpr int hangGuard = 150000;

class ChooserDouble : public EditorDialogs {
public:
    QCoro::Task<std::optional<QString>> chooseVideoFile() override { co_return choice; }
    QCoro::Task<void> showWarning(const QString&, const QString&) override { co_return; }
    QCoro::Task<int> ask(const QString&, const QString&, const QStringList&) override { co_return 0; }
    QCoro::Task<std::optional<QString>> chooseSaveFile(const QString&, const QString&,
                                                       const QString&) override
    {
        co_return std::nullopt;
    }
    QCoro::Task<std::optional<QString>> chooseFolder(const QString&, const QString&) override
    {
        co_return std::nullopt;
    }
    void showFolder(const QString&) override {}
    std::optional<QString> choice;
};

// The two panes side by side, as the editor page shows them, with the asset view's toolbar above.
class EditorScreenTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        view_.engine()->addImportPath(QStringLiteral("qrc:/qt/qml"));
        view_.rootContext()->setContextProperty(QStringLiteral("testEditor"), &editor_);
        view_.setSource(
            QUrl(QStringLiteral("data:text/plain,") + QString::fromUtf8(QUrl::toPercentEncoding(R"(
import QtQuick
import QtQuick.Controls
import Vistrel.Editor
Rectangle {
    width: 1100; height: 760
    color: palette.window
    Rectangle {
        id: bar
        width: parent.width; height: 40
        color: Qt.darker(palette.window, 1.05)
        Loader { anchors.centerIn: parent; sourceComponent: asset.toolbarItems }
        Loader { anchors { right: parent.right; rightMargin: 12; verticalCenter: parent.verticalCenter }
                 sourceComponent: inspector.createButton }
    }
    EditorAssetView { id: asset; objectName: "assetView"; y: 40; width: 800; height: 720; vistrelEditor: testEditor }
    Rectangle { x: 800; y: 40; width: 1; height: 720; color: palette.mid }
    EditorInspectorView { id: inspector; objectName: "inspectorView"; x: 801; y: 40; width: 299; height: 720; vistrelEditor: testEditor }
})"))));
        ASSERT_EQ(view_.status(), QQuickView::Ready) << view_.errors().value(0).toString().toStdString();
        view_.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&view_));
    }

    // Saves the window as `name`.png, and beside it `name`.json with the scene rectangles of the key items.
    QImage save(const QString& name, const QStringList& regions = {})
    {
        QTest::qWait(300);
        const QImage image = view_.grabWindow();
        QDir().mkpath(QStringLiteral(VISTREL_SCREENSHOTS_DIR));
        image.save(QStringLiteral(VISTREL_SCREENSHOTS_DIR "/%1.png").arg(name));
        QJsonObject json;
        for (const QString& region : regions) {
            if (const QQuickItem* found = findItem(view_.contentItem(), region);
                found && found->isVisible()) {
                const QRectF rect = found->mapRectToScene(QRectF(0, 0, found->width(), found->height()));
                json[region] = QJsonArray{rect.x(), rect.y(), rect.width(), rect.height()};
            }
        }
        QFile file(QStringLiteral(VISTREL_SCREENSHOTS_DIR "/%1.json").arg(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QJsonDocument(json).toJson());
        return image;
    }

    void type(const char* text)
    {
        for (const char* c = text; *c; ++c) {
            QTest::keyClick(&view_, *c);
        }
    }

    QQuickItem* item(const char* name) { return findItem(view_.contentItem(), QString::fromLatin1(name)); }

    void click(const char* name)
    {
        QQuickItem* target = item(name);
        ASSERT_NE(target, nullptr) << name;
        const QPointF centre = target->mapToScene(QPointF(target->width() / 2, target->height() / 2));
        QTest::mouseClick(&view_, Qt::LeftButton, {}, centre.toPoint());
    }

    ChooserDouble chooser_;
    VistrelEditor editor_{&chooser_};
    QQuickView view_;
};

} // namespace

TEST_F(EditorScreenTest, FromTheEmptyPaneToALoadedMovieAndItsPublishFields)
{
    QImage empty = save(QStringLiteral("editor-empty"), {"dropCard", "browsePlaceholder", "createButton"});
    ASSERT_NE(item("dropCard"), nullptr);
    EXPECT_TRUE(item("browsePlaceholder")->isVisible());
    EXPECT_FALSE(item("createButton")->isEnabled());
    // The card's left edge is a dashed grey line: stroke and gaps alternate down the side.
    const QQuickItem* card = item("dropCard");
    const QPoint cardTopLeft = card->mapToScene(QPointF(0, 0)).toPoint();
    int changes = 0;
    for (int y = cardTopLeft.y() + 30; y < cardTopLeft.y() + 90; ++y) {
        changes += empty.pixelColor(cardTopLeft.x() + 1, y) != empty.pixelColor(cardTopLeft.x() + 1, y + 1);
    }
    EXPECT_GE(changes, 6) << "a solid or missing stroke";

    chooser_.choice = Fixtures::path(QStringLiteral("h264-720p.mp4"));
    QSignalSpy aligned(&editor_, &VistrelEditor::keyframeAlignmentFinished);
    click("browseForVideo");
    // Analysing, thumbnailing, opening the player and the keyframe step (which shows the aligned copy in
    // the player) take minutes beside the encoder tests on a loaded machine: the bound only guards a hang.
    ASSERT_TRUE(processEventsUntil(
        [&] {
            return aligned.count() > 0 && editor_.canBeginTrimming() && editor_.draft().thumbnail.has_value() &&
                   item("playerInset");
        },
        hangGuard));
    QTest::qWait(500);
    const QImage loaded =
        save(QStringLiteral("editor-loaded"), {"playerInset", "thumbnailArea", "qualitySlider"});
    const QQuickItem* inset = item("playerInset");
    const QPoint insetCorner = inset->mapToScene(QPointF(2, inset->height() / 2)).toPoint();
    EXPECT_FALSE(item("browsePlaceholder")->isVisible());
    EXPECT_TRUE(item("removeVideo")->isVisible());
    EXPECT_TRUE(item("trim")->isEnabled());
    EXPECT_NE(loaded.pixelColor(insetCorner), empty.pixelColor(insetCorner)) << "the player's card";

    // The quality slider dragged to its left end and back to the middle: fives, through the encoder.
    const QQuickItem* slider = item("qualitySlider");
    const QPoint right = slider->mapToScene(QPointF(slider->width() - 6, slider->height() / 2)).toPoint();
    const QPoint left = slider->mapToScene(QPointF(2, slider->height() / 2)).toPoint();
    const QPoint middle = slider->mapToScene(QPointF(slider->width() / 2, slider->height() / 2)).toPoint();
    QTest::mousePress(&view_, Qt::LeftButton, {}, right);
    QTest::mouseMove(&view_, (right + left) / 2);
    QTest::mouseMove(&view_, left);
    QTest::mouseRelease(&view_, Qt::LeftButton, {}, left);
    EXPECT_DOUBLE_EQ(editor_.videoEncoder()->parameters()->compressionPercentage(), 50.0);
    QTest::mouseClick(&view_, Qt::LeftButton, {}, middle);
    EXPECT_DOUBLE_EQ(editor_.videoEncoder()->parameters()->compressionPercentage(), 75.0);

    // Hovering the thumbnail shows "Set Thumbnail"; a click takes the frame on screen.
    const QQuickItem* area = item("thumbnailArea");
    QTest::mouseMove(&view_, area->mapToScene(QPointF(area->width() / 2, area->height() / 3)).toPoint());
    EXPECT_TRUE(processEventsUntil([&] { return item("setThumbnail")->opacity() == 1.0; }, hangGuard));
    save(QStringLiteral("inspector-thumbnail-hover"), {"thumbnailArea", "setThumbnail"});
    // Paused first: a seek made while playing can be overtaken by the playback on a loaded machine.
    editor_.editorPlayer()->player()->pause();
    editor_.editorPlayer()->seek(1.0);
    ASSERT_TRUE(processEventsUntil([&] { return std::abs(editor_.currentTime() - 1.0) < 0.05; }, hangGuard));
    click("setThumbnail");
    EXPECT_TRUE(processEventsUntil(
        [&] { return std::abs(editor_.draft().thumbnail->timestamp - 1.0) < 0.05; }, hangGuard))
        << editor_.draft().thumbnail->timestamp;

    editor_.beginTrimming();
    QTest::qWait(800);
    save(QStringLiteral("editor-trimming"), {"filmstrip", "trimButton"});
    editor_.editorPlayer()->trimming()->cancel();

    click("titleField");
    type("Test bars");
    EXPECT_EQ(editor_.draft().title, QStringLiteral("Test bars"));
    EXPECT_TRUE(item("createButton")->isEnabled());
    save(QStringLiteral("inspector-local"), {"titleField", "createButton"});

    QQuickItem* createLabel = item("createButton")->property("contentItem").value<QQuickItem*>();
    ASSERT_NE(createLabel, nullptr);
    click("publishSwitch");
    EXPECT_TRUE(editor_.shouldPublish());
    EXPECT_TRUE(item("metadataFields")->isVisible());
    EXPECT_FALSE(item("createButton")->isEnabled()) << "no category, no tags";
    // The button's dimming eases in with the switch rather than jumping.
    EXPECT_GT(item("createButton")->opacity(), 0.5);
    // The old title fades out before the new one fades in.
    EXPECT_EQ(item("createButton")->property("text").toString(), QStringLiteral("Create"));
    ASSERT_TRUE(processEventsUntil(
        [&] {
            return createLabel->opacity() < 0.9 &&
                   item("createButton")->property("text").toString() == QStringLiteral("Create");
        },
        hangGuard));
    ASSERT_TRUE(processEventsUntil(
        [&] {
            return createLabel->opacity() == 1.0 &&
                   item("createButton")->property("text").toString() == QStringLiteral("Create && Submit");
        },
        hangGuard));
    ASSERT_TRUE(processEventsUntil(
        [&] {
            return item("metadataBlock")->property("presence").toReal() == 1.0 &&
                   item("createButton")->opacity() == 0.5;
        },
        hangGuard));
    click("tagsField");
    type("sea waves,calm");
    EXPECT_EQ(editor_.draft().tags, QStringLiteral("sea,waves,calm"));
    save(QStringLiteral("inspector-publish"), {"metadataFields", "tagsField", "createButton"});

    click("categoryMenuButton");
    QTest::qWait(300);
    save(QStringLiteral("inspector-category-menu"), {"categoryMenu"});
    click("category:landscape");
    EXPECT_EQ(editor_.draft().category, VistrelCategory::landscape);
    EXPECT_TRUE(item("createButton")->isEnabled());
}

TEST_F(EditorScreenTest, ATrimTheSizeLimitAndAnInfoMessageShowOnThePanes)
{
    awaitTask(editor_.loadVideoAndWait(Fixtures::path(QStringLiteral("h264-720p.mp4"))));
    ASSERT_TRUE(processEventsUntil(
        [&] { return editor_.canBeginTrimming() && editor_.draft().thumbnail.has_value(); }, hangGuard));

    item("inspectorView")
        ->setProperty(
            "error", QVariantMap{{"kind", "info"}, {"message", "Your last upload is still being reviewed."}});
    const QImage banner = save(QStringLiteral("inspector-info-banner"), {"infoBanner", "thumbnailArea"});
    const QQuickItem* info = item("infoBanner");
    ASSERT_TRUE(info->isVisible());
    const QColor tint =
        banner.pixelColor(info->mapToScene(QPointF(info->width() - 4, info->height() / 2)).toPoint());
    EXPECT_GT(tint.red(), tint.blue()) << "the banner's red tint: " << tint.name().toStdString();
    item("inspectorView")->setProperty("error", QVariant());
    EXPECT_FALSE(item("infoBanner")->isVisible());

    awaitTask(editor_.buildTrimmedAsset(MediaTimeRange{0.5, 1.5}));
    ASSERT_TRUE(processEventsUntil([&] { return editor_.canBeginTrimming(); }, hangGuard));
    EXPECT_TRUE(item("undo")->isEnabled());
    save(QStringLiteral("editor-trimmed"), {"playerInset", "undo"});

    // An estimate over the limit shows only while publishing.
    editor_.videoEncoder()->outputInfo()->setEstimatedFileSize(450'000'000);
    EXPECT_FALSE(item("overLimitMark")->isVisible());
    editor_.setShouldPublish(true);
    EXPECT_TRUE(item("overLimitMark")->isVisible());
    EXPECT_TRUE(item("sizeWarning")->isVisible());
    EXPECT_FALSE(item("createButton")->isEnabled());
    save(QStringLiteral("editor-over-limit"), {"estimate", "overLimitMark"});
    save(QStringLiteral("inspector-size-warning"), {"sizeWarning", "createButton"});
}

TEST_F(EditorScreenTest, ACreatedVistrelCannotBeCreatedAgainUntilANewMovieIsLoaded)
{
    awaitTask(editor_.loadVideoAndWait(Fixtures::path(QStringLiteral("h264.mp4"))));
    ASSERT_TRUE(processEventsUntil([&] { return editor_.canBeginTrimming(); }, hangGuard));
    editor_.setDraft(VistrelDraft{.title = QStringLiteral("Bars")});
    ASSERT_TRUE(processEventsUntil([&] { return item("createButton")->isEnabled(); }, hangGuard));
    bool disabledWhileCreating = true;
    QObject::connect(editor_.exportState(), &ExportState::changed, &view_, [&] {
        disabledWhileCreating = disabledWhileCreating && !item("createButton")->isEnabled();
    });
    click("createButton");
    ASSERT_TRUE(processEventsUntil([&] { return editor_.hasBeenCreated(); }, hangGuard));
    EXPECT_TRUE(disabledWhileCreating);
    EXPECT_FALSE(item("createButton")->isEnabled()) << "the draft was created";
    save(QStringLiteral("inspector-created"), {"createButton"});
    awaitTask(editor_.loadVideoAndWait(Fixtures::path(QStringLiteral("h264-720p.mp4"))));
    EXPECT_TRUE(processEventsUntil([&] { return item("createButton")->isEnabled(); }, hangGuard));
}

TEST_F(EditorScreenTest, TheAssetViewBeforeAFileUnderADragWhileAnalysingAndWhenAnalysisFails)
{
    const ApplicationPalette palette(Appearance::shared());
    for (const bool dark : {false, true}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        Appearance::shared().forceDark(dark);
        const QString scheme = dark ? QStringLiteral("-dark") : QString();
        editor_.removeVideo();
        ASSERT_TRUE(processEventsUntil([&] { return item("dropCard")->isVisible(); }, hangGuard));

        // Before any file: no subtitle and no Remove; Trim, Undo and the audio switch are there, disabled.
        EXPECT_EQ(item("assetView")->property("navigationSubtitle").toString(), QString());
        EXPECT_FALSE(item("removeVideo")->isVisible());
        EXPECT_TRUE(item("browse")->isEnabled());
        for (const char* name : {"trim", "undo", "mute-on"}) {
            ASSERT_NE(item(name), nullptr) << name;
            EXPECT_TRUE(item(name)->isVisible() && !item(name)->isEnabled()) << name;
        }
        const std::pair<const char*, const char*> symbols[] = {{"removeVideo", "xmark.circle"},
                                                               {"browse", "folder"},
                                                               {"trim", "scissors"},
                                                               {"undo", "arrow.counterclockwise"},
                                                               {"mute-on", "speaker.wave.2.fill"}};
        for (const auto& [button, symbol] : symbols) {
            const QQuickItem* image = findItem(item(button), QStringLiteral("toolSymbol"));
            ASSERT_NE(image, nullptr) << button;
            EXPECT_EQ(image->property("name").toString(), QString::fromLatin1(symbol)) << button;
            EXPECT_TRUE(image->property("known").toBool()) << symbol;
        }
        EXPECT_EQ(item("dropTitle")->property("font").value<QFont>().pixelSize(), 15) << "title 3";
        save(QStringLiteral("editor-before-any-file") + scheme, {"dropCard"});

        // A movie dragged over the card lights it up; leaving puts it back.
        QMimeData movie;
        movie.setUrls({QUrl::fromLocalFile(Fixtures::path(QStringLiteral("h264.mp4")))});
        const QPoint centre = item("dropCard")->mapToScene(QPointF(190, 140)).toPoint();
        QDragEnterEvent enter(centre, Qt::CopyAction, &movie, Qt::LeftButton, {});
        QCoreApplication::sendEvent(&view_, &enter);
        QDragMoveEvent move(centre, Qt::CopyAction, &movie, Qt::LeftButton, {});
        QCoreApplication::sendEvent(&view_, &move);
        ASSERT_TRUE(processEventsUntil([&] { return item("assetView")->property("isDragOver").toBool(); },
                                       hangGuard));
        EXPECT_EQ(item("dropTitle")->property("text").toString(), QStringLiteral("Drop Video Here"));
        EXPECT_FALSE(item("browseForVideo")->isVisible());
        save(QStringLiteral("editor-drag-over") + scheme, {"dropCard"});
        QDragLeaveEvent leave;
        QCoreApplication::sendEvent(&view_, &leave);
        EXPECT_TRUE(processEventsUntil([&] { return !item("assetView")->property("isDragOver").toBool(); },
                                       hangGuard));
        EXPECT_EQ(item("dropTitle")->property("text").toString(), QStringLiteral("No Video Loaded"));

        // Loaded: the subtitle names the file; the details show the analysis, then its failure.
        awaitTask(editor_.loadVideoAndWait(Fixtures::path(QStringLiteral("h264.mp4"))));
        EXPECT_EQ(item("assetView")->property("navigationSubtitle").toString(), QStringLiteral("h264.mp4"));
        ASSERT_TRUE(processEventsUntil([&] { return !item("dropCard")->isVisible(); }, hangGuard))
            << "the empty state fades out";
        SourceAssetInfo* source = editor_.videoEncoder()->sourceAsset();
        source->setIsAnalyzed(false);
        ASSERT_TRUE(processEventsUntil([&] { return item("analyzing") && item("analyzing")->isVisible(); },
                                       hangGuard));
        save(QStringLiteral("editor-analyzing") + scheme, {"analyzing"});
        source->setAnalysisError(EncodingFailure{
            .domain = {},
            .code = 0,
            .message = QStringLiteral("The movie's video track could not be read: ").repeated(6)});
        source->setIsAnalyzed(true);
        ASSERT_TRUE(processEventsUntil(
            [&] { return item("analysisFailed") && item("analysisFailed")->isVisible(); }, hangGuard));
        EXPECT_FALSE(item("analyzing")->isVisible());
        EXPECT_LE(item("analysisError")->property("lineCount").toInt(), 2) << "cut to two lines";
        EXPECT_TRUE(item("analysisError")->property("truncated").toBool());
        // Trim opens once the movie's keyframe check (and any aligned copy) is done, late on a busy machine.
        EXPECT_TRUE(processEventsUntil([&] { return item("trim")->isEnabled(); }, hangGuard))
            << "the player stays usable";
        save(QStringLiteral("editor-analysis-failed") + scheme, {"analysisFailed"});
    }
    Appearance::shared().forceDark(std::nullopt);
}

TEST_F(EditorScreenTest, TheFirstPressOfTrimOpensTheTrimmingInterfaceAndItsTrimTrims)
{
    chooser_.choice = Fixtures::path(QStringLiteral("h264-720p.mp4"));
    QSignalSpy aligned(&editor_, &VistrelEditor::keyframeAlignmentFinished);
    click("browseForVideo");
    ASSERT_TRUE(processEventsUntil([&] { return editor_.canBeginTrimming() && item("trim")->isEnabled(); },
                                   hangGuard));
    click("trim");
    EXPECT_TRUE(editor_.editorPlayer()->trimming()->isActive()) << "the first press";
    ASSERT_TRUE(
        processEventsUntil([&] { return item("trimButton") && item("trimButton")->isVisible(); }, hangGuard));
    editor_.editorPlayer()->trimming()->setStart(0.5);
    click("trimButton");
    EXPECT_FALSE(editor_.editorPlayer()->trimming()->isActive()) << "the first press of the panel's Trim";
    // The trimmed movie's own aligned copy runs at a low priority beside the load's: only a hang guard.
    EXPECT_TRUE(processEventsUntil([&] { return editor_.hasBeenTrimmed(); }, 3 * hangGuard));
}

TEST_F(EditorScreenTest, TheDetailsAndFieldsKeepTheirSpacingsTextStylesSymbolsAndTheToolkitsCurve)
{
    const ApplicationPalette palette(Appearance::shared());
    const Palette colours(Appearance::shared());
    // The publishing fields come down from the top edge as they fade in, and leave the same way.
    QQuickItem* block = item("metadataBlock");
    ASSERT_NE(block, nullptr);
    const auto presence = [&] { return block->property("presence").toReal(); };
    for (int round = 0; round < 2; ++round) {
        editor_.setShouldPublish(true);
        EXPECT_TRUE(item("metadataFields")->isVisible());
        EXPECT_LT(presence(), 1.0) << "shown at once, without its transition";
        ASSERT_TRUE(processEventsUntil([&] { return presence() == 1.0; }, hangGuard));
        EXPECT_EQ(item("metadataFields")->y(), 0.0);
        EXPECT_EQ(item("metadataFields")->opacity(), 1.0);
        // The column lays the block out at its full height on its next polish.
        EXPECT_TRUE(processEventsUntil(
            [&] { return block->height() == item("metadataFields")->implicitHeight(); }, hangGuard))
            << block->height();
        if (round == 0) {
            editor_.setShouldPublish(false);
            EXPECT_TRUE(item("metadataFields")->isVisible()) << "gone at once, without its transition";
            ASSERT_TRUE(processEventsUntil([&] { return !item("metadataFields")->isVisible(); }, hangGuard));
            EXPECT_FALSE(block->isVisible()) << "the hidden fields keep a place";
        }
    }
    ASSERT_NE(item("linkFields"), nullptr);
    EXPECT_EQ(item("linkFields")->property("spacing").toReal(), 6.0);
    QList<QQuickItem*> captions = findVisibleItems(item("inspectorView"), QStringLiteral("caption"));
    QList<QQuickItem*> hints = findVisibleItems(item("inspectorView"), QStringLiteral("hint"));
    EXPECT_EQ(captions.size(), 6) << "Title, Community, Category, Tags, Description, Link";
    EXPECT_EQ(hints.size(), 3);
    for (const auto& [texts, colour] :
         {std::pair{captions, colours.secondaryLabel()}, std::pair{hints, colours.tertiaryLabel()}}) {
        for (const QQuickItem* text : texts) {
            SCOPED_TRACE(text->property("text").toString().toStdString());
            EXPECT_EQ(text->property("font").value<QFont>().pixelSize(), TextStyles::caption);
            EXPECT_EQ(text->property("color").value<QColor>().rgba(), colour.rgba());
        }
    }

    // The thumbnail's placeholder is footnote text that stays readable on its black area in either
    // appearance.
    const QQuickItem* browseVideo = item("browseVideoText");
    ASSERT_NE(browseVideo, nullptr);
    EXPECT_EQ(browseVideo->property("font").value<QFont>().pixelSize(), TextStyles::footnote);
    for (const bool dark : {false, true}) {
        Appearance::shared().forceDark(dark);
        const QImage drawn = save(dark ? QStringLiteral("inspector-browse-video-dark")
                                       : QStringLiteral("inspector-browse-video"),
                                  {"browsePlaceholder"});
        const QQuickItem* placeholder = item("browsePlaceholder");
        EXPECT_GE(imageContrast(drawn, placeholder->mapRectToScene(placeholder->boundingRect()), 0), 3.0)
            << (dark ? "dark" : "light");
    }
    Appearance::shared().forceDark(std::nullopt);

    // Each category of the menu draws its own symbol.
    click("categoryMenuButton");
    ASSERT_TRUE(processEventsUntil(
        [&] { return item("category:sci-fi") && item("category:sci-fi")->isVisible(); }, hangGuard));
    const std::pair<const char*, const char*> categories[] = {{"abstract", "scribble.variable"},
                                                              {"anime", "a.square"},
                                                              {"gaming", "gamecontroller"},
                                                              {"fantasy", "scroll"},
                                                              {"movies-tv", "video"},
                                                              {"music", "music.mic"},
                                                              {"sci-fi", "gyroscope"},
                                                              {"animals", "pawprint"},
                                                              {"landscape", "mountain.2"},
                                                              {"sports", "car"},
                                                              {"technology", "applelogo"},
                                                              {"other", "drop"}};
    save(QStringLiteral("inspector-category-symbols"), {"categoryMenu"});
    for (const auto& [id, symbol] : categories) {
        const QQuickItem* entry = item((std::string("category:") + id).c_str());
        ASSERT_NE(entry, nullptr) << id;
        const QQuickItem* image =
            findItem(const_cast<QQuickItem*>(entry), QStringLiteral("categoryItemSymbol"));
        ASSERT_NE(image, nullptr) << id;
        EXPECT_EQ(image->property("name").toString(), QString::fromLatin1(symbol)) << id;
        EXPECT_TRUE(image->property("known").toBool()) << symbol;
    }
    click("category:sci-fi");
    ASSERT_EQ(editor_.draft().category, VistrelCategory::scifi);
    ASSERT_NE(item("categorySymbol"), nullptr);
    EXPECT_EQ(item("categorySymbol")->property("name").toString(), QStringLiteral("gyroscope"));
    const QQuickItem* browseSymbol = findItem(item("browseForVideo"), QStringLiteral("browseSymbol"));
    ASSERT_NE(browseSymbol, nullptr) << "a symbol, not the theme's icon";
    EXPECT_EQ(browseSymbol->property("name").toString(), QStringLiteral("folder"));

    // Loaded: the table's rows sit 4 apart and the audio target cross-fades with the switch.
    awaitTask(editor_.loadVideoAndWait(Fixtures::path(QStringLiteral("h264.mp4"))));
    SourceAssetInfo* source = editor_.videoEncoder()->sourceAsset();
    source->setHasAudio(true);
    source->setIsAnalyzed(true);
    ASSERT_TRUE(
        processEventsUntil([&] { return item("detailRows") && item("detailRows")->isVisible(); }, hangGuard));
    EXPECT_EQ(item("detailRows")->property("spacing").toReal(), 4.0);
    const QList<QQuickItem*> qualityHint = findVisibleItems(item("informationRow"), QStringLiteral("hint"));
    ASSERT_EQ(qualityHint.size(), 1);
    EXPECT_EQ(qualityHint.first()->property("font").value<QFont>().pixelSize(), TextStyles::caption);
    EXPECT_EQ(qualityHint.first()->property("color").value<QColor>().rgba(), colours.tertiaryLabel().rgba());
    QQuickItem* audioRow = item("detailRow:speaker.wave.2");
    ASSERT_NE(audioRow, nullptr);
    editor_.videoEncoder()->parameters()->setIncludeAudio(true);
    ASSERT_TRUE(
        processEventsUntil([&] { return findVisibleText(audioRow, QStringLiteral("Audio")); }, hangGuard));
    QTest::qWait(400);
    editor_.videoEncoder()->parameters()->setIncludeAudio(false);
    const QList<QQuickItem*> leaving = findVisibleItems(audioRow, QStringLiteral("leavingValue"));
    ASSERT_EQ(leaving.size(), 1) << "the old text stays while it fades out";
    EXPECT_EQ(leaving.first()->property("text").toString(), QStringLiteral("Audio"));
    EXPECT_TRUE(findVisibleText(audioRow, QStringLiteral("Muted")));
    for (const bool dark : {false, true}) {
        Appearance::shared().forceDark(dark);
        save(dark ? QStringLiteral("editor-details-dark") : QStringLiteral("editor-details"),
             {"detailRows", "linkFields"});
    }
    Appearance::shared().forceDark(std::nullopt);

    // Every eased animation of these panes runs on the toolkit's curve.
    const QEasingCurve& toolkit = TimingCurves::easeInEaseOut();
    // Delegates and loaded items are not QObject children of the view: collect from each item of the tree.
    QSet<QObject*> objects;
    QList<QQuickItem*> pending{view_.contentItem()};
    while (!pending.isEmpty()) {
        QQuickItem* next = pending.takeLast();
        pending += next->childItems();
        for (QObject* child : next->findChildren<QObject*>()) {
            objects.insert(child);
        }
    }
    int eased = 0;
    for (QObject* object : std::as_const(objects)) {
        const QQmlContext* context = qmlContext(object);
        if (!context || !context->baseUrl().path().contains(QStringLiteral("/Vistrel/Editor/")) ||
            object->metaObject()->indexOfProperty("easing") < 0 ||
            object->metaObject()->indexOfProperty("duration") < 0) {
            continue;
        }
        ++eased;
        const QEasingCurve curve = object->property("easing").value<QEasingCurve>();
        SCOPED_TRACE(context->baseUrl().toString().toStdString());
        EXPECT_EQ(object->property("duration").toInt(), 200);
        for (const double progress : {0.2, 0.4, 0.6, 0.8}) {
            EXPECT_NEAR(curve.valueForProgress(progress), toolkit.valueForProgress(progress), 1e-3)
                << progress;
        }
    }
    EXPECT_GE(eased, 16) << "the fades of the table, the rows and the fields were not found";
}
