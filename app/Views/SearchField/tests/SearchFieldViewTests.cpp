#include "Appearance.h"
#include "EventWait.h"
#include "QuickItemSearch.h"
#include "ScreenshotRegions.h"
#include "SearchCompletionLayout.h"
#include "SearchFieldController.h"
#include "SearchFieldModel.h"

#include <QDir>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QQuickWindow>
#include <QScopeGuard>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>
#include <gtest/gtest.h>

Q_IMPORT_QML_PLUGIN(Vistrel_ViewsPlugin)

namespace {

const QStringList abc{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")};

// A window with a button to take the focus elsewhere and the field 40 px from the top.
class SearchFieldViewTest : public ::testing::Test {
protected:
    SearchFieldViewTest()
    {
        engine_.addImportPath(QStringLiteral("qrc:/qt/qml"));
        QQmlComponent component(&engine_);
        component.setData(R"(
import QtQuick
import Vistrel.Views
Rectangle {
    required property SearchFieldModel searchModel
    property var submissions: []
    property alias field: field
    width: 480; height: 260
    color: "#e8e8ea"
    SearchField {
        id: field
        objectName: "field"
        x: 120; y: 40; width: 240; height: 28
        model: searchModel
        onSubmitted: (text) => submissions = submissions.concat([text])
    }
})",
                          QUrl());
        root_.reset(qobject_cast<QQuickItem*>(component.createWithInitialProperties(
            {{QStringLiteral("searchModel"), QVariant::fromValue(&model_)}})));
        error_ = component.errorString();
    }

    void SetUp() override
    {
        ASSERT_TRUE(root_) << error_.toStdString();
        root_->setParentItem(view_.contentItem());
        view_.resize(480, 260);
        view_.setPosition(60, 80);
        view_.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&view_));
        view_.requestActivate();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&view_));
        field_ = findItem(root_.get(), QStringLiteral("field"));
        ASSERT_NE(field_, nullptr);
        controller_ = field_->property("controller").value<SearchFieldController*>();
        input_ = field_->property("input").value<QQuickItem*>();
        panel_ = field_->property("panel").value<QQuickWindow*>();
        ASSERT_TRUE(controller_ && input_ && panel_);
    }

    void focusAndType(const QString& text)
    {
        input_->forceActiveFocus();
        typeKeys(text);
    }

    void typeKeys(const QString& text)
    {
        for (const QChar character : text) {
            QTest::keyClick(&view_, character.toLatin1());
        }
    }

    void publish(const QStringList& suggestions)
    {
        model_.setSuggestions(suggestions);
        QCoreApplication::processEvents();
    }

    QStringList submissions() const { return root_.get()->property("submissions").toStringList(); }
    QString inputText() const { return input_->property("text").toString(); }
    QRect fieldOnScreen() const
    {
        return QRect(field_->mapToGlobal(QPointF(0, 0)).toPoint(), field_->size().toSize());
    }

    SearchFieldModel model_;
    QQmlEngine engine_;
    QQuickWindow view_;
    std::unique_ptr<QQuickItem> root_;
    QString error_;
    QQuickItem* field_ = nullptr;
    SearchFieldController* controller_ = nullptr;
    QQuickItem* input_ = nullptr;
    QQuickWindow* panel_ = nullptr;
};

TEST_F(SearchFieldViewTest, TypingShowsTheClearButtonAndThePanelHangsUnderTheField)
{
    focusAndType(QStringLiteral("s"));
    EXPECT_TRUE(controller_->isActive());
    EXPECT_TRUE(controller_->clearButtonShown());
    EXPECT_EQ(model_.string(), QStringLiteral("s"));
    EXPECT_FALSE(panel_->isVisible());

    publish(abc);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(panel_));
    const QRect field = fieldOnScreen();
    EXPECT_EQ(panel_->geometry(), QRect(field.x(), field.y() + field.height() + 4, field.width(), 73));
    // Shown but never focused: the field's window keeps the keyboard.
    EXPECT_EQ(QGuiApplication::focusWindow(), &view_);

    publish({QStringLiteral("One")});
    ASSERT_TRUE(processEventsUntil([&] { return panel_->height() == 31; }, 5000)) << "panel_->height()";

    QTest::keyClick(&view_, Qt::Key_Backspace);
    EXPECT_FALSE(controller_->isActive());
    EXPECT_FALSE(controller_->clearButtonShown());
    ASSERT_TRUE(processEventsUntil([&] { return !panel_->isVisible(); }, 5000));
    EXPECT_EQ(model_.string(), QString());
}

TEST_F(SearchFieldViewTest, ArrowKeysWalkTheHighlightAndReturnOrEscapeSubmit)
{
    focusAndType(QStringLiteral("x"));
    publish(abc);
    const QList<std::pair<Qt::Key, QVariant>> steps{
        {Qt::Key_Down, QStringLiteral("A")},
        {Qt::Key_Down, QStringLiteral("B")},
        {Qt::Key_Down, QStringLiteral("C")},
        {Qt::Key_Down, QStringLiteral("C")},
        {Qt::Key_Up, QStringLiteral("B")},
        {Qt::Key_Up, QStringLiteral("A")},
        {Qt::Key_Up, QVariant()},
        {Qt::Key_Up, QVariant()},
    };
    for (const auto& [key, expected] : steps) {
        QTest::keyClick(&view_, key);
        EXPECT_EQ(model_.highlightedSuggestionValue(), expected);
    }
    EXPECT_EQ(inputText(), QStringLiteral("x")) << "arrows do not move the caret into the text";

    QTest::keyClick(&view_, Qt::Key_Down);
    QTest::keyClick(&view_, Qt::Key_Down);
    QTest::keyClick(&view_, Qt::Key_Return);
    EXPECT_EQ(submissions(), QStringList{QStringLiteral("B")});
    EXPECT_FALSE(input_->hasActiveFocus());
    EXPECT_FALSE(controller_->isActive());
    ASSERT_TRUE(processEventsUntil([&] { return !panel_->isVisible(); }, 5000));

    // Typing clears the highlight: Return then submits the typed text.
    input_->forceActiveFocus();
    QTest::keyClick(&view_, Qt::Key_Down);
    typeKeys(QStringLiteral("y"));
    QTest::keyClick(&view_, Qt::Key_Enter);
    EXPECT_EQ(submissions().last(), QStringLiteral("By"));

    input_->forceActiveFocus();
    QTest::keyClick(&view_, Qt::Key_Escape);
    EXPECT_FALSE(input_->hasActiveFocus());
    EXPECT_EQ(submissions(), (QStringList{QStringLiteral("B"), QStringLiteral("By"), QStringLiteral("By")}));
}

TEST_F(SearchFieldViewTest, AnEmptyTextIsSubmittedOnlyWhenTheOptionLetsItThrough)
{
    input_->forceActiveFocus();
    QTest::keyClick(&view_, Qt::Key_Return);
    EXPECT_TRUE(input_->hasActiveFocus()) << "Return on an empty text is not the field's";
    input_->setFocus(false);
    EXPECT_TRUE(submissions().isEmpty());

    field_->setProperty("allowsEmptySubmit", true);
    input_->forceActiveFocus();
    QTest::keyClick(&view_, Qt::Key_Return);
    EXPECT_FALSE(input_->hasActiveFocus());
    EXPECT_EQ(submissions(), QStringList{QString()});
}

TEST_F(SearchFieldViewTest, SuggestionsPublishedWithoutTheFocusStillShowThePanel)
{
    EXPECT_FALSE(input_->hasActiveFocus());
    publish(abc);
    EXPECT_TRUE(controller_->isActive());
    EXPECT_TRUE(QTest::qWaitForWindowExposed(panel_));
    publish({});
    EXPECT_FALSE(controller_->isActive());
    ASSERT_TRUE(processEventsUntil([&] { return !panel_->isVisible(); }, 5000));
}

TEST_F(SearchFieldViewTest, PointerHighlightsRowsAndAClickSubmitsTheRowsExactText)
{
    focusAndType(QStringLiteral("sun"));
    publish({QStringLiteral("Sunset Beach"), QStringLiteral("<b>x</b>"), QStringLiteral("Suntrap")});
    ASSERT_TRUE(QTest::qWaitForWindowExposed(panel_));
    QQuickItem* panelRoot = panel_->contentItem();

    // Rows 21 px high below a 5 px margin: row 2 is centred at y 36.
    QTest::mouseMove(panel_, QPoint(60, 15));
    ASSERT_TRUE(processEventsUntil(
        [&] { return model_.highlightedSuggestionValue() == QVariant(QStringLiteral("Sunset Beach")); },
        5000))
        << "model_.highlightedSuggestionValue()";
    QTest::mouseMove(panel_, QPoint(60, 36));
    ASSERT_TRUE(processEventsUntil(
        [&] { return model_.highlightedSuggestionValue() == QVariant(QStringLiteral("<b>x</b>")); }, 5000))
        << "model_.highlightedSuggestionValue()";
    // The keyboard goes on from where the pointer left the highlight.
    QTest::keyClick(&view_, Qt::Key_Down);
    EXPECT_EQ(model_.highlightedSuggestionValue(), QVariant(QStringLiteral("Suntrap")));

    QList<QQuickItem*> literal;
    std::function<void(QQuickItem*)> collect = [&](QQuickItem* item) {
        if (item->objectName() == QLatin1String("titleBefore") &&
            item->property("text").toString() == QLatin1String("<b>x</b>")) {
            literal.append(item);
        }
        for (QQuickItem* child : item->childItems()) {
            collect(child);
        }
    };
    collect(panelRoot);
    ASSERT_EQ(literal.size(), 1) << "markup is shown as text";
    EXPECT_EQ(literal.first()->property("textFormat").toInt(), Qt::PlainText);

    QTest::mouseClick(panel_, Qt::LeftButton, {}, QPoint(60, 15));
    ASSERT_TRUE(processEventsUntil(
        [&] { return submissions() == QStringList{QStringLiteral("Sunset Beach")}; }, 5000))
        << "submissions()";
    EXPECT_EQ(inputText(), QStringLiteral("Sunset Beach"));
    EXPECT_EQ(QGuiApplication::focusWindow(), &view_) << "the panel never takes the focus";
}

TEST_F(SearchFieldViewTest, LeavingThePanelClearsTheHighlightAndReturnSubmitsTheTypedText)
{
    focusAndType(QStringLiteral("be"));
    publish(abc);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(panel_));
    // A move to where the pointer already is would be dropped: come from the next row.
    QTest::mouseMove(panel_, QPoint(60, 36));
    QTest::mouseMove(panel_, QPoint(60, 15));
    ASSERT_TRUE(processEventsUntil(
        [&] { return model_.highlightedSuggestionValue() == QVariant(QStringLiteral("A")); }, 5000))
        << "model_.highlightedSuggestionValue()";
    // The pointer goes on past the panel's edge.
    QTest::mouseMove(panel_, QPoint(60, panel_->height() + 20));
    ASSERT_TRUE(processEventsUntil([&] { return !model_.highlightedSuggestion(); }, 5000));
    QTest::keyClick(&view_, Qt::Key_Return);
    EXPECT_EQ(submissions(), QStringList{QStringLiteral("be")});
}

TEST_F(SearchFieldViewTest, ClicksOnAnInactiveFieldFocusItAndTheClearButtonEmptiesIt)
{
    const QPoint fieldCentre = field_->mapToScene(QPointF(60, 14)).toPoint();
    QTest::mouseClick(&view_, Qt::LeftButton, {}, fieldCentre);
    EXPECT_TRUE(input_->hasActiveFocus());
    typeKeys(QStringLiteral("dunes"));
    input_->setFocus(false);
    ASSERT_FALSE(controller_->isActive());
    ASSERT_TRUE(controller_->clearButtonShown());

    const QPoint clearCentre = field_->mapToScene(QPointF(field_->width() - 14, 14)).toPoint();
    QTest::mouseClick(&view_, Qt::LeftButton, {}, clearCentre);
    EXPECT_TRUE(input_->hasActiveFocus());
    EXPECT_EQ(inputText(), QString());
    EXPECT_FALSE(controller_->isActive());
    EXPECT_FALSE(controller_->clearButtonShown());
    EXPECT_EQ(model_.string(), QStringLiteral("dunes")) << "the model keeps the text until the next edit";
}

TEST_F(SearchFieldViewTest, EscapeOfAnActiveFieldWithoutTheFocusIsPassedOn)
{
    publish(abc);
    ASSERT_TRUE(controller_->isActive());
    QQuickItem* other = root_.get();
    other->forceActiveFocus();
    QTest::keyClick(&view_, Qt::Key_Escape);
    EXPECT_TRUE(other->hasActiveFocus());
    EXPECT_TRUE(submissions().isEmpty());
}

TEST_F(SearchFieldViewTest, CompletionListWithHeaderIsTwentyOnePointsTaller)
{
    QQmlComponent component(&engine_);
    component.setData(R"(
import QtQuick
import Vistrel.Views
SearchCompletionView { showHeader: true }
)",
                      QUrl());
    model_.setSuggestions(abc);
    std::unique_ptr<QObject> list(
        component.createWithInitialProperties({{QStringLiteral("model"), QVariant::fromValue(&model_)}}));
    ASSERT_TRUE(list) << component.errorString().toStdString();
    EXPECT_EQ(list->property("implicitHeight").toReal(), 94);
}

TEST_F(SearchFieldViewTest, ScreenshotOfThePanel)
{
    focusAndType(QStringLiteral("be"));
    publish({QStringLiteral("Beach"), QStringLiteral("Sunset Beach"), QStringLiteral("Bergen"),
             QString::fromUtf8("Tokyo \xF0\x9F\x87\xAF\xF0\x9F\x87\xB5")});
    ASSERT_TRUE(QTest::qWaitForWindowExposed(panel_));
    QTest::keyClick(&view_, Qt::Key_Down);
    QTest::keyClick(&view_, Qt::Key_Down);
    QTest::qWait(350); // the clear button's fade
    const QRect area = view_.geometry().united(panel_->geometry());
    const QImage shot =
        view_.screen()->grabWindow(0, area.x(), area.y(), area.width(), area.height()).toImage();
    const QPoint panelOrigin = panel_->position() - area.topLeft();
    ASSERT_TRUE(
        saveScreenshot(QStringLiteral(VISTREL_SCREENSHOTS_DIR), QStringLiteral("search-panel"), shot,
                       {{QStringLiteral("field"), QRectF(fieldOnScreen().translated(-area.topLeft()))},
                        {QStringLiteral("panel"), QRectF(QRect(panelOrigin, panel_->size()))},
                        {QStringLiteral("highlightedRow"),
                         QRectF(panelOrigin + QPoint(14, 5 + 21), QSize(panel_->width() - 28, 21))}}));
    // The highlighted second row is accent-tinted, well apart from the list's neutral material.
    const QColor highlight = shot.pixelColor(panelOrigin + QPoint(20, 5 + 21 + 10));
    const QColor plain = shot.pixelColor(panelOrigin + QPoint(20, 5 + 2 * 21 + 10));
    EXPECT_GT(highlight.blue() - highlight.red(), 60) << highlight.name().toStdString();
    EXPECT_LT(std::abs(plain.blue() - plain.red()), 30) << plain.name().toStdString();
}

TEST_F(SearchFieldViewTest, InTheDarkARowsTitleIsAddedToThePlateUnderIt)
{
    Appearance::shared().forceDark(true);
    const auto light = qScopeGuard([] { Appearance::shared().forceDark(std::nullopt); });
    focusAndType(QStringLiteral("q"));
    publish({QStringLiteral("Bell Hill"), QStringLiteral("Harbor Dawn"), QStringLiteral("Koi Pond")});
    ASSERT_TRUE(QTest::qWaitForWindowExposed(panel_));
    QQuickItem* title = findItem(panel_->contentItem(), QStringLiteral("titleAfter"));
    ASSERT_NE(title, nullptr);
    ASSERT_EQ(title->property("text").toString(), QString()) << "no match: the whole title is drawn before";
    const QColor ink =
        findItem(panel_->contentItem(), QStringLiteral("titleBefore"))->property("color").value<QColor>();
    const QImage shot = panel_->grabWindow();
    const qreal scale = shot.width() / qreal(panel_->width());
    const auto at = [&](qreal x, qreal y) {
        return shot.pixelColor(QPointF(x * scale, y * scale).toPoint());
    };
    const QColor plate = at(panel_->width() - 20, 5 + 10);
    float brightest = 0;
    for (int y = 6; y < 5 + 21 - 1; ++y) {
        for (int x = 40; x < 110; ++x) {
            brightest = std::max(brightest, at(x, y).redF());
        }
    }
    // Drawn over the plate, full coverage would reach the mix of the two; added, it reaches their sum.
    const float over = plate.redF() * (1 - ink.alphaF()) + ink.redF() * ink.alphaF();
    const float added = std::min(1.0f, plate.redF() + ink.redF() * ink.alphaF());
    ASSERT_GT(added - over, 0.06f) << "the colours must tell the two blends apart";
    EXPECT_GT(brightest, over + 0.03f) << brightest << " plate " << plate.name().toStdString();
    EXPECT_LT(brightest, added + 0.02f) << brightest;

    QTest::keyClick(&view_, Qt::Key_Down);
    QTest::keyClick(&view_, Qt::Key_Down);
    panel_->grabWindow().save(QStringLiteral(VISTREL_SCREENSHOTS_DIR "/search-panel-dark.png"));
}

} // namespace
