#include "LibraryInspectorState.h"
#include "LibraryNavigation.h"
#include "LibraryQuickLookOverlayModel.h"
#include "LibraryQuickLookState.h"
#include "LibrarySelectionState.h"
#include "UnifiedGridModel.h"

#include <QKeyEvent>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QFuture>
#include <QPromise>
#include <QTest>
#include <QTimer>
#include <qcoro/qcorofuture.h>
#include <gtest/gtest.h>

namespace {

QList<LibraryItem> records(const QStringList& names)
{
    QList<LibraryItem> items;
    for (const QString& name : names) {
        items << LibraryItem::remote(VistrelRecord(name));
    }
    return items;
}

QSet<QString> set(const char* letters)
{
    QSet<QString> ids;
    for (const char* letter = letters; *letter; ++letter) {
        ids.insert(QString(QLatin1Char(*letter)));
    }
    return ids;
}

} // namespace

TEST(LibrarySelectionStateTest, ClicksWithAndWithoutAnAnchor)
{
    const QList<LibraryItem> items = records({"A", "B", "C", "D", "E", "F"});
    struct Step {
        char kind; // p: plain, c: Control, s: Shift
        const char* id;
        const char* selected;
        const char* anchor; // "" for none
    };
    const QList<std::pair<const char*, QList<Step>>> cases{
        {"range then back past the anchor", {{'p', "B", "B", "B"}, {'s', "E", "BCDE", "B"}, {'s', "A", "AB", "B"}}},
        {"a toggle clears the anchor", {{'p', "B", "B", "B"}, {'c', "E", "BE", ""}, {'s', "D", "D", ""}}},
        {"shift without a plain click", {{'s', "C", "C", ""}}},
        {"toggling the only selected one off", {{'p', "C", "C", "C"}, {'c', "C", "", ""}}},
    };
    for (const auto& [name, steps] : cases) {
        SCOPED_TRACE(name);
        LibrarySelectionState state;
        for (const Step& step : steps) {
            const QString id = QString::fromUtf8(step.id);
            if (step.kind == 'p') {
                state.select(id);
            } else if (step.kind == 'c') {
                state.toggle(id);
            } else {
                state.extendSelection(id, items);
            }
            EXPECT_EQ(state.selectedIds(), set(step.selected)) << step.kind << step.id;
            EXPECT_EQ(state.anchorId().value_or(QString()), QString::fromUtf8(step.anchor));
        }
    }
}

TEST(LibrarySelectionStateTest, AnAnchorHiddenBySearchSelectsTheClickedItemAlone)
{
    LibrarySelectionState state;
    state.select(QStringLiteral("B"));
    QSignalSpy changes(&state, &LibrarySelectionState::selectedIdsChanged);
    state.extendSelection(QStringLiteral("E"), records({"D", "E"}));
    EXPECT_EQ(state.selectedIds(), set("E"));
    EXPECT_EQ(state.anchorId(), QStringLiteral("B"));
    EXPECT_EQ(changes.count(), 1);
}

TEST(LibraryInspectorStateTest, EachSectionRemembersItsItemAcrossRestarts)
{
    QHash<QString, QString> stored;
    const auto store = [&stored](const QHash<QString, QString>& ids) {
        stored = ids;
        return true;
    };
    {
        LibraryInspectorState state(stored, store);
        state.select(LibraryItem::remote(VistrelRecord(QStringLiteral("a1"))), LibrarySection::all);
        state.select(LibraryItem::remote(VistrelRecord(QStringLiteral("f1"))), LibrarySection::favorites);
        EXPECT_EQ(state.itemId(), QStringLiteral("f1"));
        state.switchSection();
        EXPECT_FALSE(state.hasItem());
    }
    LibraryInspectorState restarted(stored, store);
    EXPECT_EQ(restarted.selectedItemId(LibrarySection::all), QStringLiteral("a1"));
    EXPECT_EQ(restarted.selectedItemId(LibrarySection::favorites), QStringLiteral("f1"));
    EXPECT_FALSE(restarted.hasItem());
}

TEST(LibraryNavigationTest, MovesInAGridOfFourColumnsAndTenItems)
{
    constexpr qint64 down = LibraryQuickLookState::rowDown;
    constexpr qint64 up = LibraryQuickLookState::rowUp;
    struct Case {
        qsizetype current;
        qint64 step;
        std::optional<qsizetype> target;
    };
    const QList<Case> cases{
        {5, down, 9},           {9, down, std::nullopt}, {7, down, 9}, {2, up, std::nullopt},
        {9, 1, std::nullopt},   {6, up, 2},              {0, 1, 1},    {0, -1, std::nullopt},
        {3, -1, 2},             {0, down, 4},
    };
    for (const Case& test : cases) {
        EXPECT_EQ(LibraryNavigation::target(test.current, test.step, 10, 4), test.target)
            << test.current << " step " << test.step;
    }
    // Everything in one row: down has nowhere to go.
    EXPECT_EQ(LibraryNavigation::target(0, down, 3, 4), std::nullopt);
    EXPECT_EQ(LibraryNavigation::target(0, 1, 0, 4), std::nullopt);
}

namespace {

// A window with one item that can take the focus, and a text field.
class QuickLookKeysTest : public ::testing::Test {
protected:
    QuickLookKeysTest()
    {
        window_.resize(200, 200);
        field_ = new QQuickItem(window_.contentItem());
        field_->setFlag(QQuickItem::ItemAcceptsInputMethod);
        state_.setWindow(&window_);
        state_.installKeyMonitor();
        state_.setSelectedItem(LibraryItem::remote(VistrelRecord(QStringLiteral("S"))));
    }

    // Whether the monitor took the key.
    bool press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QKeyEvent event(QEvent::KeyPress, key, modifiers, key == Qt::Key_Space ? QStringLiteral(" ") : QString());
        event.setAccepted(false);
        const bool taken = state_.eventFilter(&window_, &event);
        QCoreApplication::processEvents();
        return taken;
    }

    QQuickWindow window_;
    QQuickItem* field_;
    LibraryQuickLookState state_;
    QList<std::pair<qint64, bool>> moves_;
};

} // namespace

TEST_F(QuickLookKeysTest, SpaceTogglesEscapeClosesAndModifiedSpacePasses)
{
    EXPECT_FALSE(press(Qt::Key_Escape));
    EXPECT_TRUE(press(Qt::Key_Space));
    EXPECT_EQ(state_.itemId(), QStringLiteral("S"));
    EXPECT_TRUE(press(Qt::Key_Space));
    EXPECT_FALSE(state_.isOpen());
    for (const Qt::KeyboardModifiers modifiers : {Qt::ShiftModifier, Qt::ControlModifier, Qt::AltModifier}) {
        EXPECT_FALSE(press(Qt::Key_Space, modifiers));
        EXPECT_FALSE(state_.isOpen());
    }
    EXPECT_TRUE(press(Qt::Key_Space));
    EXPECT_TRUE(press(Qt::Key_Escape));
    EXPECT_FALSE(state_.isOpen());

    state_.setSelectedItem(std::nullopt);
    EXPECT_TRUE(press(Qt::Key_Space));
    EXPECT_FALSE(state_.isOpen());
}

TEST_F(QuickLookKeysTest, ArrowsGoToTheNavigationOnceItIsSet)
{
    EXPECT_FALSE(press(Qt::Key_Down));
    state_.setOnNavigate([this](qint64 step, bool extend) { moves_.append({step, extend}); });
    EXPECT_TRUE(press(Qt::Key_Down, Qt::ShiftModifier));
    EXPECT_TRUE(press(Qt::Key_Left, Qt::ControlModifier));
    EXPECT_TRUE(press(Qt::Key_Up));
    EXPECT_TRUE(press(Qt::Key_Right));
    EXPECT_EQ(moves_, (QList<std::pair<qint64, bool>>{{LibraryQuickLookState::rowDown, true},
                                                        {-1, false},
                                                        {LibraryQuickLookState::rowUp, false},
                                                        {1, false}}));
}

TEST_F(QuickLookKeysTest, KeysForOtherWindowsOrAFocusedTextFieldAreLeftAlone)
{
    state_.setOnNavigate([this](qint64 step, bool extend) { moves_.append({step, extend}); });
    QWindow other;
    QKeyEvent space(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
    EXPECT_FALSE(state_.eventFilter(&other, &space));
    EXPECT_FALSE(state_.eventFilter(field_, &space));

    window_.show();
    window_.requestActivate();
    field_->forceActiveFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return QGuiApplication::focusObject() == field_; }));
    EXPECT_FALSE(press(Qt::Key_Space));
    EXPECT_FALSE(press(Qt::Key_Left));
    EXPECT_TRUE(moves_.isEmpty());
    EXPECT_FALSE(state_.isOpen());
    // Escape still closes an open panel.
    state_.setItem(state_.selectedItem());
    EXPECT_TRUE(press(Qt::Key_Escape));
    EXPECT_FALSE(state_.isOpen());
}

TEST_F(QuickLookKeysTest, TheMonitorIsInstalledOnce)
{
    state_.installKeyMonitor();
    EXPECT_TRUE(state_.isMonitorInstalled());
    state_.removeKeyMonitor();
    state_.removeKeyMonitor();
    EXPECT_FALSE(state_.isMonitorInstalled());
    // Removed, it takes nothing the application delivers.
    QKeyEvent space(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
    QCoreApplication::sendEvent(&window_, &space);
    QCoreApplication::processEvents();
    EXPECT_FALSE(state_.isOpen());
}

TEST(LibraryQuickLookOverlayModelTest, PanelSizes)
{
    const QList<std::pair<QSizeF, QSizeF>> cases{
        {{1200, 800}, {1024, 640}},
        {{1000, 800}, {960, 600}},
        {{39, 800}, {0, 0}},
        {{1000, 160}, {0, 0}},
        {{0, 0}, {0, 0}},
    };
    for (const auto& [container, panel] : cases) {
        EXPECT_EQ(LibraryQuickLookOverlayModel::panelSize(container), panel) << container.width() << "x"
                                                                             << container.height();
    }
}

TEST(UnifiedGridModelTest, ColumnCounts)
{
    const QList<std::pair<double, int>> cases{{600, 4}, {290, 2}, {289.9, 1}, {140, 1}, {0, 1}, {-20, 1}};
    for (const auto& [width, count] : cases) {
        EXPECT_EQ(UnifiedGridModel::columnCount(width), count) << width;
    }
}

TEST(UnifiedGridModelTest, EachNewCountIsReportedOnceOnALaterTurn)
{
    UnifiedGridModel model;
    QSignalSpy reports(&model, &UnifiedGridModel::columnCountReported);
    model.updateColumnCount(600);
    EXPECT_EQ(reports.count(), 0);
    QCoreApplication::processEvents();
    model.updateColumnCount(620);
    model.updateColumnCount(300);
    model.updateColumnCount(610);
    QCoreApplication::processEvents();
    ASSERT_EQ(reports.count(), 1);
    EXPECT_EQ(reports.at(0).at(0).toInt(), 4);
    EXPECT_EQ(model.reportedColumnCount(), 4);
    model.updateColumnCount(150);
    QCoreApplication::processEvents();
    ASSERT_EQ(reports.count(), 2);
    EXPECT_EQ(reports.at(1).at(0).toInt(), 1);
}

namespace {

QStandardItemModel* rows(QObject* parent, const QStringList& identities)
{
    auto* model = new QStandardItemModel(parent);
    for (const QString& identity : identities) {
        auto* row = new QStandardItem(identity);
        row->setData(identity, Qt::UserRole);
        model->appendRow(row);
    }
    return model;
}

} // namespace

// Refreshes that end when the test says so, in any order.
class ManualRefreshes {
public:
    UnifiedGridModel::Refresh refresh()
    {
        return [this]() -> QCoro::Task<> {
            auto promise = std::make_shared<QPromise<void>>();
            promise->start();
            promises_.append(promise);
            QFuture<void> done = promise->future();
            co_await done;
        };
    }
    void finish(int index) { promises_[index]->finish(); }
    qsizetype started() const { return promises_.size(); }

private:
    QList<std::shared_ptr<QPromise<void>>> promises_;
};

TEST(UnifiedGridModelTest, TheEmptyStateWaitsForTheFirstRefreshAndForLoading)
{
    UnifiedGridModel model;
    model.setSourceModel(rows(&model, {}));
    model.startInitialRefresh();
    EXPECT_FALSE(model.hasAppeared()) << "without a refresh there is no first one";
    EXPECT_FALSE(model.showsEmptyState());

    ManualRefreshes refreshes;
    model.setRefresh(refreshes.refresh());
    model.startInitialRefresh();
    model.startInitialRefresh();
    EXPECT_EQ(refreshes.started(), 1);
    EXPECT_TRUE(model.isRefreshing());
    EXPECT_FALSE(model.showsEmptyState());
    refreshes.finish(0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !model.isRefreshing(); }));
    EXPECT_TRUE(model.showsEmptyState());
    model.setLoading(true);
    EXPECT_FALSE(model.showsEmptyState());
    model.setLoading(false);
    EXPECT_TRUE(model.showsEmptyState());
}

TEST(UnifiedGridModelTest, OnlyTheLatestRefreshEndsRefreshing)
{
    UnifiedGridModel model;
    ManualRefreshes refreshes;
    model.setRefresh(refreshes.refresh());
    model.refresh();
    model.refresh();
    ASSERT_EQ(refreshes.started(), 2);
    refreshes.finish(0);
    QTest::qWait(0);
    QCoreApplication::processEvents();
    EXPECT_TRUE(model.isRefreshing()) << "the superseded refresh ended while the newer one runs";
    refreshes.finish(1);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !model.isRefreshing(); }));
}

TEST(UnifiedGridModelTest, AScrollTargetIsActedOnOnceAndCleared)
{
    UnifiedGridModel model;
    model.setSourceModel(rows(&model, {QStringLiteral("c"), QStringLiteral("a"), QStringLiteral("b")}));
    model.setSelectedSort(QStringLiteral("name"), [&model](int x, int y) {
        const QAbstractItemModel* source = model.sourceModel();
        return source->index(x, 0).data(Qt::UserRole).toString() < source->index(y, 0).data(Qt::UserRole).toString();
    });
    QSignalSpy scrolls(&model, &UnifiedGridModel::scrollRequested);
    model.setScrollTarget(QStringLiteral("c"));
    model.setScrollTarget(QStringLiteral("c"));
    model.setScrollTarget(QStringLiteral("nobody"));
    ASSERT_EQ(scrolls.count(), 2);
    EXPECT_EQ(scrolls.at(0).at(0).toInt(), 2) << "the sorted row";
    EXPECT_EQ(scrolls.at(1).at(0).toInt(), 2);
    EXPECT_TRUE(model.scrollTarget().isEmpty());
}

TEST(UnifiedGridModelTest, RowsTheSortDoesNotSeparateKeepTheCallersOrder)
{
    UnifiedGridModel model;
    QStringList names;
    for (int index = 0; index < 50; ++index) {
        names << QStringLiteral("%1-%2").arg(index % 3).arg(index);
    }
    model.setSourceModel(rows(&model, names));
    model.setSelectedSort(QStringLiteral("group"), [&names](int x, int y) { return names[x][0] < names[y][0]; });
    QStringList sorted;
    for (int row = 0; row < model.rowCount(); ++row) {
        sorted << model.index(row, 0).data(Qt::UserRole).toString();
    }
    QStringList expected = names;
    std::stable_sort(expected.begin(), expected.end(), [](const QString& x, const QString& y) { return x[0] < y[0]; });
    EXPECT_EQ(sorted, expected);
}
