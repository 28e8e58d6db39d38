#include "SearchCompletionLayout.h"
#include "SearchFieldModel.h"
#include "ViewLoading.h"

#include <QQmlEngine>
#include <QtQml/qqmlextensionplugin.h>

#include <QSignalSpy>
#include <gtest/gtest.h>

Q_IMPORT_QML_PLUGIN(Vistrel_ViewsPlugin)

namespace {

const QStringList abc{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")};

TEST(SearchFieldModelTest, StartsWithoutHighlightAndEveryAssignmentNotifies)
{
    SearchFieldModel model(QString(), {});
    EXPECT_FALSE(model.highlightedSuggestion());
    EXPECT_FALSE(model.highlightedSuggestionValue().isValid());

    QSignalSpy suggestions(&model, &SearchFieldModel::suggestionsChanged);
    QSignalSpy string(&model, &SearchFieldModel::stringChanged);
    QSignalSpy highlight(&model, &SearchFieldModel::highlightedSuggestionChanged);
    model.setSuggestions(abc);
    model.setSuggestions(abc);
    model.setString(QStringLiteral("x"));
    model.setString(QStringLiteral("x"));
    model.setHighlightedSuggestion(std::nullopt);
    model.setHighlightedSuggestion(std::nullopt);
    EXPECT_EQ(suggestions.size(), 2);
    EXPECT_EQ(string.size(), 2);
    EXPECT_EQ(highlight.size(), 2);
}

enum class Move { down, up };

struct HighlightCase {
    const char* name;
    QStringList suggestions;
    std::optional<QString> start;
    QList<Move> moves;
    std::optional<QString> expected;
};

TEST(SearchFieldModelTest, ArrowsMoveTheHighlightOverTheSuggestions)
{
    const auto text = [](const char* value) { return std::optional(QString::fromUtf8(value)); };
    const QList<HighlightCase> cases{
        {"down from none takes the first", abc, std::nullopt, {Move::down}, text("A")},
        {"down walks on", abc, std::nullopt, {Move::down, Move::down, Move::down}, text("C")},
        {"down on the last stays", abc, text("C"), {Move::down}, text("C")},
        {"up walks back", abc, text("C"), {Move::up, Move::up}, text("A")},
        {"up on the first clears", abc, text("A"), {Move::up}, std::nullopt},
        {"up without highlight changes nothing", abc, std::nullopt, {Move::up}, std::nullopt},
        {"empty list clears on down", {}, text("B"), {Move::down}, std::nullopt},
        {"empty list clears on up", {}, text("B"), {Move::up}, std::nullopt},
        {"stale highlight: down takes the first", abc, text("Z"), {Move::down}, text("A")},
        {"stale highlight: up leaves it", abc, text("Z"), {Move::up}, text("Z")},
        {"exact text: case counts", abc, text("b"), {Move::down}, text("A")},
    };
    for (const HighlightCase& testCase : cases) {
        SearchFieldModel model(QString(), testCase.suggestions);
        model.setHighlightedSuggestion(testCase.start);
        for (Move move : testCase.moves) {
            move == Move::down ? model.highlightNextSuggestion() : model.highlightPreviousSuggestion();
        }
        EXPECT_EQ(model.highlightedSuggestion(), testCase.expected) << testCase.name;
    }
}

TEST(SearchCompletionLayoutTest, ListHeightFollowsRowsAndHeader)
{
    EXPECT_EQ(SearchCompletionLayout::listHeight(1, false, 21, 5), 31);
    EXPECT_EQ(SearchCompletionLayout::listHeight(3, false, 21, 5), 73);
    EXPECT_EQ(SearchCompletionLayout::listHeight(3, true, 21, 5), 94);
    EXPECT_EQ(SearchCompletionLayout::listHeight(5, false, 21, 5), 115);
    EXPECT_EQ(SearchCompletionLayout::listHeight(0, false, 21, 5), 10);
    EXPECT_EQ(SearchCompletionLayout::panelGeometry(QRectF(100, 50, 220, 28), 73), QRectF(100, 82, 220, 73));
}

TEST(SearchCompletionLayoutTest, TitleEmphasisesTheFirstMatchInWholeCharacters)
{
    using Title = SearchCompletionLayout::Title;
    const QString flag = QString::fromUtf8("\xF0\x9F\x87\xAF\xF0\x9F\x87\xB5"); // two regional indicators
    const QString family =
        QString::fromUtf8("\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x91\xA7"); // woman ZWJ girl
    const struct {
        QString suggestion;
        QString typed;
        Title expected;
    } cases[]{
        {QStringLiteral("Sunset Beach"),
         QStringLiteral("sun"),
         {{}, QStringLiteral("Sun"), QStringLiteral("set Beach")}},
        {QStringLiteral("Sunset Beach"),
         QStringLiteral("beach"),
         {QStringLiteral("Sunset "), QStringLiteral("Beach"), {}}},
        {QStringLiteral("Banana"),
         QStringLiteral("an"),
         {QStringLiteral("B"), QStringLiteral("an"), QStringLiteral("ana")}},
        {QStringLiteral("Banana"), QStringLiteral("xyz"), {QStringLiteral("Banana"), {}, {}}},
        {QStringLiteral("Banana"), QString(), {QStringLiteral("Banana"), {}, {}}},
        {QStringLiteral("<b>x</b> tag"),
         QStringLiteral("x"),
         {QStringLiteral("<b>"), QStringLiteral("x"), QStringLiteral("</b> tag")}},
        // Half a flag widens to the whole flag.
        {QStringLiteral("Tokyo ") + flag + QStringLiteral(" night"),
         flag.left(2),
         {QStringLiteral("Tokyo "), flag, QStringLiteral(" night")}},
        {QStringLiteral("e") + QChar(0x0301) + QStringLiteral("te"),
         QStringLiteral("e"),
         {{}, QStringLiteral("e") + QChar(0x0301), QStringLiteral("te")}},
        {family + QStringLiteral("!"), family.left(2), {{}, family, QStringLiteral("!")}},
    };
    for (const auto& testCase : cases) {
        EXPECT_EQ(SearchCompletionLayout::title(testCase.suggestion, testCase.typed), testCase.expected)
            << testCase.suggestion.toStdString() << " / " << testCase.typed.toStdString();
    }
}

} // namespace

// A class that says its views come from the module, which has no type of its name.
class AbsentNibView : public QQuickItem, public NibLoadable {
    Q_OBJECT
};

namespace {

// A class that adopts NibLoadable and has no view in the module is a programming error: loading stops.
TEST(ViewLoadingDeathTest, ANibLoadableClassWithoutItsViewStopsTheProgram)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            QQmlEngine engine;
            engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
            ViewLoading::loadView<AbsentNibView>(engine);
        },
        "No view named AbsentNibView");
}

TEST(ViewLoadingTest, PlainClassesAreMadeInCodeAndUnknownNamesAreClearErrors)
{
    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    QString error;
    const std::unique_ptr<QQuickItem> plain = ViewLoading::loadView<QQuickItem>(engine);
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->size(), QSizeF(0, 0));

    for (const QString& name : {QStringLiteral("NoSuchView"), QStringLiteral("Item {} Rectangle"),
                                QStringLiteral("searchField"), QString()}) {
        error.clear();
        EXPECT_FALSE(ViewLoading::loadView(engine, name, &error)) << name.toStdString();
        EXPECT_TRUE(error.startsWith(QStringLiteral("No view named"))) << error.toStdString();
    }
    error.clear();
    EXPECT_FALSE(ViewLoading::loadView(engine, QStringLiteral("SearchCompletionView"), &error));
    EXPECT_TRUE(error.contains(QStringLiteral("model")))
        << "its required model is named: " << error.toStdString();
}

} // namespace

#include "SearchFieldModelTests.moc"
