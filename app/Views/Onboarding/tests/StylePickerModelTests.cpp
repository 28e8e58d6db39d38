#include "StylePickerModel.h"

#include <gtest/gtest.h>

namespace {

using I = VistrelInterest;

// A picker over a set the test keeps.
struct Picker {
    explicit Picker(int minimum, QSet<VistrelInterest> initial = {})
        : selected(std::move(initial)),
          model({[this] { return selected; }, [this](const QSet<VistrelInterest>& next) { selected = next; }},
                minimum)
    {
    }
    int row(VistrelInterest interest) const { return int(model.availableInterests().indexOf(interest)); }
    QSet<VistrelInterest> selected;
    StylePickerModel model;
};

TEST(StylePickerModelTest, ChipsAreSortedByTitle)
{
    Picker picker(0);
    QStringList titles;
    for (int row = 0; row < picker.model.rowCount(); ++row) {
        titles.append(picker.model.data(picker.model.index(row), StylePickerModel::TitleRole).toString());
    }
    EXPECT_EQ(titles, (QStringList{"Abstract", "Anime", "Cute", "Fantasy", "Gaming", "Nature", "Sci-Fi",
                                   "Technology"}));
    EXPECT_EQ(picker.model.data(picker.model.index(6), StylePickerModel::SymbolRole), QStringLiteral("gyroscope"));
    EXPECT_EQ(picker.model.data(picker.model.index(6), StylePickerModel::SubtitleRole),
              QStringLiteral("Futuristic, cyberpunk, space, and sci-fi visuals"));
}

TEST(StylePickerModelTest, AChipIsRemovedOnlyAboveTheMinimum)
{
    struct Case {
        const char* name;
        int minimum;
        QSet<VistrelInterest> initial;
        QSet<VistrelInterest> after;
    };
    for (const Case& test : {
             Case{"three at minimum three", 3, {I::cute, I::anime, I::gaming}, {I::cute, I::anime, I::gaming}},
             Case{"four at minimum three", 3, {I::cute, I::anime, I::gaming, I::nature}, {I::anime, I::gaming, I::nature}},
             Case{"the last at minimum zero", 0, {I::cute}, {}},
         }) {
        SCOPED_TRACE(test.name);
        Picker picker(test.minimum, test.initial);
        picker.model.toggle(picker.row(I::cute));
        EXPECT_EQ(picker.selected, test.after);
    }
    Picker picker(3);
    picker.model.toggle(picker.row(I::technology));
    EXPECT_EQ(picker.selected, QSet<VistrelInterest>{I::technology});
}

TEST(StylePickerModelTest, TheBulkActionComparesCounts)
{
    struct Case {
        int selected;
        QString title;
        int afterwards;
    };
    for (const Case& test : {Case{0, "Select all", 8}, Case{7, "Select all", 8}, Case{8, "Clear", 0}}) {
        SCOPED_TRACE(test.selected);
        const QList<VistrelInterest> all = StylePickerModel::sortedInterests();
        Picker picker(3, QSet<VistrelInterest>(all.begin(), all.begin() + test.selected));
        EXPECT_EQ(picker.model.bulkSelectionTitle(), test.title);
        picker.model.toggleAll();
        EXPECT_EQ(picker.selected.size(), test.afterwards);
    }
}

TEST(StylePickerModelTest, ADisabledPickerIgnoresClicks)
{
    Picker picker(0);
    picker.model.setEnabled(false);
    picker.model.toggle(0);
    picker.model.toggleAll();
    EXPECT_TRUE(picker.selected.isEmpty());
}

} // namespace
