#include "Appearance.h"
#include "EnvironmentOverride.h"
#include "FileChooser.h"

#include <QAbstractItemView>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QListView>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>
#include <cmath>
#include <gtest/gtest.h>

namespace {

double luminance(const QColor& color)
{
    const auto channel = [](double value) {
        return value <= 0.04045 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(color.redF()) + 0.7152 * channel(color.greenF()) +
           0.0722 * channel(color.blueF());
}

double contrast(const QColor& a, const QColor& b)
{
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

void touch(const QString& path)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
}

// Opens the chooser, types `typed` in its path field and presses Return.
void typeAndReturn(FileChooser& chooser, const QString& typed)
{
    chooser.open();
    ASSERT_NE(chooser.dialog(), nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(chooser.dialog()));
    auto* field = chooser.dialog()->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    ASSERT_NE(field, nullptr);
    field->setFocus();
    field->selectAll();
    QTest::keyClicks(field, typed);
    QTest::keyClick(field, Qt::Key_Return);
    QCoreApplication::processEvents();
}

} // namespace

TEST(FileChooserTest, APathTypedInTheFieldIsWhatIsChosen)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    touch(folder.filePath("dunes.mov"));
    touch(folder.filePath("waves.mov"));
    QDir(folder.path()).mkdir("clips");
    const struct {
        FileChooser::FileMode mode;
        QString typed;
        QStringList chosen;
    } cases[] = {
        {FileChooser::OpenFile, folder.filePath("dunes.mov"), {folder.filePath("dunes.mov")}},
        {FileChooser::OpenFile, "waves.mov", {folder.filePath("waves.mov")}},
        {FileChooser::OpenFiles,
         "\"dunes.mov\" \"waves.mov\"",
         {folder.filePath("dunes.mov"), folder.filePath("waves.mov")}},
        {FileChooser::SaveFile, folder.filePath("export.mov"), {folder.filePath("export.mov")}},
        {FileChooser::OpenFolder, folder.filePath("clips"), {folder.filePath("clips")}},
    };
    for (const auto& example : cases) {
        SCOPED_TRACE(example.typed.toStdString());
        FileChooser chooser;
        chooser.setTitle(QStringLiteral("Select Video File"));
        chooser.setFileMode(example.mode);
        chooser.setNameFilters({QStringLiteral("Movies (*.mov *.mp4)")});
        chooser.setCurrentFolder(QUrl::fromLocalFile(folder.path()));
        QSignalSpy accepted(&chooser, &FileChooser::accepted);
        typeAndReturn(chooser, example.typed);
        ASSERT_EQ(accepted.count(), 1);
        EXPECT_FALSE(chooser.isVisible());
        QStringList chosen;
        for (const QUrl& url : chooser.selectedFiles())
            chosen.append(url.toLocalFile());
        EXPECT_EQ(chosen, example.chosen);
        EXPECT_EQ(chooser.selectedFile().toLocalFile(), example.chosen.value(0));
    }
}

TEST(FileChooserTest, ItOpensWithTheCallersTitleFiltersAndProposedNameAndEscapeCancels)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    FileChooser chooser;
    chooser.setTitle(QStringLiteral("Export Video"));
    chooser.setFileMode(FileChooser::SaveFile);
    chooser.setAcceptLabel(QStringLiteral("Export"));
    chooser.setNameFilters({QStringLiteral("QuickTime movie (*.mov)")});
    chooser.setCurrentFolder(QUrl::fromLocalFile(folder.path()));
    chooser.setSelectedFile(QUrl::fromLocalFile(folder.filePath("Untitled.mov")));
    chooser.open();
    QFileDialog* dialog = chooser.dialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Export Video"));
    EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptSave);
    EXPECT_EQ(dialog->nameFilters(), QStringList{QStringLiteral("QuickTime movie (*.mov)")});
    EXPECT_EQ(dialog->labelText(QFileDialog::Accept), QStringLiteral("Export"));
    EXPECT_EQ(dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->text(),
              QStringLiteral("Untitled.mov"));

    QSignalSpy rejected(&chooser, &FileChooser::rejected);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
    QTest::keyClick(dialog, Qt::Key_Escape);
    EXPECT_EQ(rejected.count(), 1);
    EXPECT_FALSE(chooser.isVisible());
    EXPECT_EQ(chooser.selectedFile().toLocalFile(), folder.filePath("Untitled.mov"));
}

TEST(FileChooserTest, ThePlacesListHoldsTheUsersFoldersThatExist)
{
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    // No user-dirs file: the usual names under home.
    EnvironmentOverride environment("HOME", home.path().toUtf8());
    environment.set("XDG_CONFIG_HOME", home.filePath(".config").toUtf8());
    for (const char* name : {"Desktop", "Documents", "Pictures", "Videos"})
        QDir(home.path()).mkdir(name);
    const QList<QUrl> expected{QUrl::fromLocalFile(home.path()),
                               QUrl::fromLocalFile(home.filePath("Desktop")),
                               QUrl::fromLocalFile(home.filePath("Documents")),
                               QUrl::fromLocalFile(home.filePath("Pictures")),
                               QUrl::fromLocalFile(home.filePath("Videos")),
                               QUrl::fromLocalFile("/")};
    EXPECT_EQ(FileChooser::places().mid(0, expected.size()), expected);

    QDir(home.filePath("Pictures")).removeRecursively();
    EXPECT_FALSE(FileChooser::places().contains(QUrl::fromLocalFile(home.filePath("Pictures"))));

    FileChooser chooser;
    chooser.open();
    ASSERT_NE(chooser.dialog(), nullptr);
    EXPECT_EQ(chooser.dialog()->sidebarUrls(), FileChooser::places());
    auto* sidebar = chooser.dialog()->findChild<QListView*>(QStringLiteral("sidebar"));
    ASSERT_NE(sidebar, nullptr);
    EXPECT_EQ(sidebar->model()->rowCount(), FileChooser::places().size());
    chooser.close();
}

// The highlighted row and the plain text are readable in both schemes, focused or not; the dialog takes
// the scheme's colours.
TEST(FileChooserTest, TheHighlightedRowIsReadableLightAndDark)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    touch(folder.filePath("aurora.mov"));
    touch(folder.filePath("dunes.mov"));
    for (const bool dark : {false, true}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        const QPalette palette = FileChooser::palette(dark);
        for (const auto group : {QPalette::Active, QPalette::Inactive}) {
            EXPECT_GE(contrast(palette.color(group, QPalette::Highlight),
                               palette.color(group, QPalette::HighlightedText)),
                      4.5);
            EXPECT_GE(contrast(palette.color(group, QPalette::Base), palette.color(group, QPalette::Text)),
                      4.5);
            EXPECT_GE(
                contrast(palette.color(group, QPalette::Window), palette.color(group, QPalette::WindowText)),
                4.5);
        }
        EXPECT_EQ(luminance(palette.color(QPalette::Base)) < 0.2, dark);

        Appearance::shared().forceDark(dark);
        FileChooser chooser;
        chooser.setTitle(QStringLiteral("Select Video File"));
        chooser.setCurrentFolder(QUrl::fromLocalFile(folder.path()));
        chooser.open();
        QFileDialog* dialog = chooser.dialog();
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->palette().color(QPalette::Base), palette.color(QPalette::Base));
        EXPECT_EQ(dialog->palette().color(QPalette::Inactive, QPalette::Highlight),
                  palette.color(QPalette::Inactive, QPalette::Highlight));
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
        // The detailed list is the one shown; a click highlights its second row.
        auto* list = dialog->findChild<QTreeView*>(QStringLiteral("treeView"));
        ASSERT_NE(list, nullptr);
        ASSERT_TRUE(QTest::qWaitFor([&] { return list->model()->rowCount(list->rootIndex()) == 2; }));
        const QModelIndex second = list->model()->index(1, 0, list->rootIndex());
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(second).center());
        EXPECT_EQ(list->selectionModel()->selectedRows().value(0).data().toString(),
                  QStringLiteral("dunes.mov"));
        QTest::qWait(100);
        dialog->grab().save(QStringLiteral(VISTREL_SCREENSHOTS_DIR "/file-chooser-%1.png")
                                .arg(dark ? QStringLiteral("dark") : QStringLiteral("light")));
        chooser.close();
    }
    Appearance::shared().forceDark(std::nullopt);
}
