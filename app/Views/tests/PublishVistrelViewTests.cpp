#include "Appearance.h"
#include "ApplicationPalette.h"
#include "AwaitTask.h"
#include "EasedSamples.h"
#include "EventWait.h"
#include "Library.h"
#include "PublishFixture.h"
#include "PublishVistrelViewModel.h"
#include "SteppedClock.h"
#include "TimingCurves.h"

#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QScopeGuard>
#include <QTest>
#include <QVariantAnimation>
#include <QtQml/qqmlextensionplugin.h>
#include <qcoro/qcorotimer.h>

Q_IMPORT_QML_PLUGIN(Vistrel_UIPlugin)
Q_IMPORT_QML_PLUGIN(Vistrel_ViewsPlugin)

namespace {

QQuickItem* findItem(QQuickItem* item, const QString& objectName)
{
    if (item->objectName() == objectName) {
        return item;
    }
    for (QQuickItem* child : item->childItems()) {
        if (QQuickItem* found = findItem(child, objectName)) {
            return found;
        }
    }
    return nullptr;
}

// Holds each clip until released, so the form can be seen while it publishes.
class GatedClipEncoder : public PreviewClipEncoder {
public:
    QCoro::Task<> generatePreview(const QString& videoPath, const QString& outputPath, bool isLarge,
                                  double startTime, const QSize& size) override
    {
        const QString output = outputPath;
        ++waiting;
        while (!released) {
            co_await QCoro::sleepFor(std::chrono::milliseconds(10));
        }
        QCoro::Task<> writing = fixture.generatePreview(videoPath, output, isLarge, startTime, size);
        co_await writing;
    }

    FixtureClipEncoder fixture;
    int waiting = 0;
    bool released = false;
};

class PublishVistrelViewTest : public PublishFixture {
protected:
    PublishVistrelViewTest()
    {
        view_.engine()->addImportPath(QStringLiteral("qrc:/qt/qml"));
        view_.setResizeMode(QQuickView::SizeRootObjectToView);
        view_.setColor(Qt::white);
        view_.resize(980, 720);
        view_.setSource(QUrl(QStringLiteral("data:text/plain,import QtQuick%0AItem {}")));
        view_.show();
        QDir().mkpath(QStringLiteral(VISTREL_SCREENSHOTS_DIR));
    }

    // The form for "v1" over the window, and the status overlay above it.
    bool open()
    {
        model_ = std::make_unique<PublishVistrelViewModel>(gatedController_, QStringLiteral("v1"),
                                                           [this] { routed_.clear(); });
        form_ = create(QStringLiteral("PublishVistrelView"), QVariant::fromValue(model_.get()));
        overlayView_ = create(QStringLiteral("StatusOverlayView"), QVariant::fromValue(&overlay_));
        return form_ && overlayView_;
    }

    // The form for "v1" with two tags and a category, so that it can be published.
    bool openPublishable()
    {
        Vistrel* vistrel = library_->fetchVistrel(QStringLiteral("v1"));
        vistrel->setTags(QStringLiteral("sky,sea"));
        vistrel->setCategoryIdentifier(QStringLiteral("landscape"));
        dataStore().context().save();
        return QTest::qWaitForWindowExposed(&view_) && open();
    }

    std::unique_ptr<QQuickItem> create(const QString& type, const QVariant& viewModel)
    {
        QQmlComponent component(view_.engine());
        component.setData(QStringLiteral("import QtQuick\nimport Vistrel.UI\nimport Vistrel.Views\n%1 {}")
                              .arg(type)
                              .toUtf8(),
                          QUrl());
        if (!component.isReady()) {
            ADD_FAILURE() << component.errorString().toStdString();
            return nullptr;
        }
        auto* item = qobject_cast<QQuickItem*>(
            component.createWithInitialProperties({{QStringLiteral("viewModel"), viewModel}}));
        if (!item) {
            ADD_FAILURE() << component.errorString().toStdString();
            return nullptr;
        }
        item->setParentItem(view_.rootObject());
        return std::unique_ptr<QQuickItem>(item);
    }

    QQuickItem* item(const char* name) const { return findItem(form_.get(), QString::fromUtf8(name)); }

    QRectF rect(const char* name) const
    {
        QQuickItem* found = item(name);
        return found ? found->mapRectToScene(QRectF(0, 0, found->width(), found->height())) : QRectF();
    }

    void click(const char* name)
    {
        QTest::mouseClick(&view_, Qt::LeftButton, {}, rect(name).center().toPoint());
    }

    void type(const char* field, const QString& text)
    {
        click(field);
        ASSERT_TRUE(item(field)->hasActiveFocus()) << field;
        for (const QChar character : text) {
            QTest::keyClick(&view_, character.toLatin1());
        }
    }

    // The window once its animations settled, saved with the rectangles of its named items.
    QImage screenshot(const QString& name)
    {
        QQuickItem* card = item("card");
        EXPECT_TRUE(processEventsUntil([&] { return card && card->opacity() == 1 && card->scale() == 1; }));
        QTest::qWait(300);
        const QImage image = view_.grabWindow();
        image.save(QStringLiteral(VISTREL_SCREENSHOTS_DIR "/publish-form-%1.png").arg(name));
        QJsonObject rects;
        for (const char* key :
             {"card", "titleField", "tagsField", "errorRow", "publishButton", "cancelButton"}) {
            const QRectF r = rect(key);
            rects.insert(
                QString::fromUtf8(key),
                QJsonObject{{"x", r.x()}, {"y", r.y()}, {"width", r.width()}, {"height", r.height()}});
        }
        QFile out(QStringLiteral(VISTREL_SCREENSHOTS_DIR "/publish-form-%1.json").arg(name));
        if (out.open(QIODevice::WriteOnly)) {
            out.write(QJsonDocument(rects).toJson());
        }
        return image;
    }

    GatedClipEncoder gated_;
    PublishController gatedController_{
        {*library_, submissions_, overlay_, gated_, [this] { return routed_; }, [this] { routed_.clear(); }}};
    QQuickView view_;
    std::unique_ptr<PublishVistrelViewModel> model_;
    std::unique_ptr<QQuickItem> form_;
    std::unique_ptr<QQuickItem> overlayView_;
};

} // namespace

TEST_F(PublishVistrelViewTest, TypedFieldsArePublishedAndTheOutcomeShowsAfterTheFormCloses)
{
    Vistrel* vistrel = library_->fetchVistrel(QStringLiteral("v1"));
    vistrel->setTitle(std::nullopt);
    dataStore().context().save();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view_));
    ASSERT_TRUE(open());

    QImage image = screenshot(QStringLiteral("empty"));
    // The dimming over white: 255 at 65 %.
    const QColor corner = image.pixelColor(10, 10);
    EXPECT_NEAR(corner.red(), 166, 3);
    EXPECT_NEAR(corner.green(), 166, 3);
    EXPECT_NEAR(corner.blue(), 166, 3);
    const QRectF card = rect("card");
    EXPECT_EQ(card.width(), 340);
    EXPECT_NEAR(card.center().x(), 490, 1);
    EXPECT_NE(image.pixelColor(int(card.left()) + 3, int(card.center().y())), corner);
    EXPECT_NEAR(image.pixelColor(int(card.left()) - 70, int(card.center().y())).red(), 166, 3);
    EXPECT_FALSE(item("publishButton")->isEnabled());

    type("titleField", QStringLiteral("Northern Lights"));
    type("tagsField", QStringLiteral("aurora sky, night2 calm"));
    type("linkURLField", QStringLiteral("http://example.com/art"));
    model_->setCategoryIndex(7); // animals
    EXPECT_EQ(item("tagsField")->property("text").toString(), QStringLiteral("aurora sky, night2 calm"));
    EXPECT_EQ(item("linkURLField")->property("text").toString(), QStringLiteral("http://example.com/art"));
    EXPECT_EQ(model_->title(), QStringLiteral("Northern Lights"));
    EXPECT_EQ(model_->tagsCSV(), QStringLiteral("aurora,sky,calm"));
    EXPECT_EQ(model_->linkURL(), QStringLiteral("https://example.com/art"));
    screenshot(QStringLiteral("filled"));
    EXPECT_TRUE(item("publishButton")->isEnabled());

    click("publishButton");
    ASSERT_TRUE(processEventsUntil([&] { return gated_.waiting == 1; }));
    screenshot(QStringLiteral("publishing"));
    EXPECT_FALSE(item("cancelButton")->isEnabled());
    EXPECT_FALSE(item("publishButton")->isEnabled());

    // Closed while it runs: the run goes on and its outcome still shows.
    click("closeButton");
    EXPECT_TRUE(routed_.isEmpty());
    form_.reset();
    model_.reset();
    gated_.released = true;
    ASSERT_TRUE(processEventsUntil([&] { return !gatedController_.isPublishing(QStringLiteral("v1")); }));
    EXPECT_EQ(overlay_.messageText(), QStringLiteral("Vistrel published successfully!"));
    const QList<SubmissionRecord> sent = awaitTask(submissions_.fetchMySubmissions());
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent[0].title(), QStringLiteral("Northern Lights"));
    EXPECT_EQ(sent[0].tags(),
              (QStringList{QStringLiteral("aurora"), QStringLiteral("sky"), QStringLiteral("calm")}));
    EXPECT_EQ(sent[0].categoryIdentifier(), QStringLiteral("animals"));
    EXPECT_EQ(sent[0].linkURL(), QStringLiteral("https://example.com/art"));
}

// In either appearance the card takes its material and casts its shadow around itself, three radii far.
TEST_F(PublishVistrelViewTest, TheCardTakesTheAppearanceAndCastsItsShadowAroundIt)
{
    const auto restore = qScopeGuard([] { Appearance::shared().forceDark(std::nullopt); });
    const ApplicationPalette palette(Appearance::shared());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view_));
    for (const bool dark : {false, true}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        Appearance::shared().forceDark(dark);
        ASSERT_TRUE(open());
        const QImage image = screenshot(QLatin1String(dark ? "dark" : "light"));
        const QRectF card = rect("card");
        const int y = int(card.center().y());
        const QColor inside = image.pixelColor(int(card.left()) + 6, y);
        if (dark) {
            EXPECT_LT(inside.lightness(), 70) << inside.name().toStdString();
        } else {
            EXPECT_GT(inside.lightness(), 230) << inside.name().toStdString();
        }
        const QColor dimmed = image.pixelColor(10, 10);
        EXPECT_LT(image.pixelColor(int(card.left()) - 3, y).lightness(), dimmed.lightness() - 8);
        EXPECT_EQ(image.pixelColor(int(card.left()) - 70, y), dimmed);
        overlayView_.reset();
        form_.reset();
        model_.reset();
    }
}

TEST_F(PublishVistrelViewTest, AFailureShowsTheErrorRow)
{
    gated_.released = true;
    gated_.fixture.failure = QStringLiteral("The preview clip could not be made");
    ASSERT_TRUE(openPublishable());
    click("publishButton");
    ASSERT_TRUE(processEventsUntil([&] { return !model_->errorMessage().isEmpty(); }));
    clock_.advance(StatusOverlay::autoDismissMilliseconds);
    const QImage image = screenshot(QStringLiteral("error"));
    QQuickItem* row = item("errorRow");
    ASSERT_TRUE(row && row->isVisible());
    const QRectF area = rect("errorRow");
    const QColor tint = image.pixelColor(int(area.right()) - 4, int(area.top()) + 2);
    EXPECT_GT(tint.red(), tint.green() + 10) << tint.name().toStdString();
    EXPECT_EQ(routed_, QStringLiteral("v1"));
}

class SteppedPublishVistrelViewTest : public SteppedClock, public PublishVistrelViewTest {};

// The footer's "Publishing…" fades in on the toolkit's ease-in-out over its standard duration.
TEST_F(SteppedPublishVistrelViewTest, ThePublishingLineFadesInOnTheStandardEaseInOut)
{
    ASSERT_TRUE(openPublishable());
    clock.step(400);
    constexpr int frame = 20;
    QQuickItem* line = item("publishingLabel");
    ASSERT_TRUE(line);
    EXPECT_FALSE(line->isVisible());

    // Keeps Qt's animation timer on the stepped clock while the click saves the vistrel; a stopped timer
    // would count the save's real time into the fade.
    QVariantAnimation running;
    running.setDuration(1000);
    running.setLoopCount(-1);
    running.start();
    clock.step(frame, frame);
    click("publishButton");
    ASSERT_TRUE(model_->isPublishing());
    EasedSamples samples;
    // From the second frame on: an animation started between frames takes its first frame at its start.
    clock.step(frame, frame);
    for (int elapsed = 2 * frame; elapsed < 200; elapsed += frame) {
        clock.step(frame, frame);
        samples.append({double(elapsed), line->opacity()});
    }
    EXPECT_TRUE(liesOnCurve(samples, TimingCurves::easeInEaseOut(), 200, frame))
        << ::testing::PrintToString(samples);
    clock.step(4 * frame, frame);
    EXPECT_EQ(line->opacity(), 1.0);
    gated_.released = true;
}
