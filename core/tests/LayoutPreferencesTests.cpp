/*
 * Loads a QML scene of nested items and checks the layout values that the attached
 * LayoutPreferences objects gather from their subtrees. Sizes, measured values and bounds each
 * combine by a rule of their own, and readBounds() turns the gathered bounds into an updated map.
 */
#include "LayoutPreferences.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QtQml/qqmlextensionplugin.h>
#include <gtest/gtest.h>

Q_IMPORT_QML_PLUGIN(Norvane_CorePlugin)

namespace {

class PreferencesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        engine_.addImportPath(QStringLiteral("qrc:/qt/qml"));
        QQmlComponent component(&engine_, QUrl::fromLocalFile(QStringLiteral(PREFERENCES_SCENE)));
        root_.reset(qobject_cast<QQuickItem*>(component.create()));
        ASSERT_NE(root_, nullptr) << component.errorString().toStdString();
    }
    // findChild() searches descendants only, so the root has to be returned by name. Passing false
    // looks up an attached object without creating one, so an item without preferences gives null.
    LayoutPreferences* of(const char* name) const
    {
        QQuickItem* item = QString::fromLatin1(name) == QStringLiteral("outer")
                               ? root_.get()
                               : root_->findChild<QQuickItem*>(QString::fromLatin1(name));
        return qobject_cast<LayoutPreferences*>(qmlAttachedPropertiesObject<LayoutPreferences>(item, false));
    }

    // Declared before root_ and so destroyed after it: the items go before the engine they were
    // created with.
    QQmlEngine engine_;
    std::unique_ptr<QQuickItem> root_;
};

} // namespace

TEST_F(PreferencesTest, SubtreesCombineInChildOrder)
{
    // The last size reported wins: the second child's.
    EXPECT_EQ(of("outer")->subtreeSize(), QSizeF(120, 40));
    EXPECT_EQ(of("first")->subtreeSize(), QSizeF(50, 20));
    // Measured values keep the largest; the inner one stays the inner reader's own.
    EXPECT_EQ(of("outer")->subtreeGeometry(), 12);
    EXPECT_EQ(of("inner")->subtreeGeometry(), 7);

    const auto bounds = of("outer")->subtreeBounds();
    ASSERT_EQ(bounds.size(), 2);
    EXPECT_EQ(bounds[0].bounds, QRectF(10, 20, 50, 20)) << "in the named coordinate space";
    EXPECT_EQ(bounds[1].bounds, QRectF(0, 0, 120, 40)) << "in its own space";
}

TEST_F(PreferencesTest, ReadBoundsStoresTheFirstOrRemovesTheEntry)
{
    // "me" is present from the start, so the test can tell a replaced entry from a removed one;
    // "other" must survive both.
    const QVariantMap start{{QStringLiteral("other"), QRectF(1, 1, 1, 1)}, {QStringLiteral("me"), QRectF()}};
    const QVariantMap read = of("outer")->readBounds(QStringLiteral("me"), start);
    EXPECT_EQ(read.value(QStringLiteral("me")).toRectF(), QRectF(10, 20, 50, 20));
    EXPECT_EQ(read.value(QStringLiteral("other")).toRectF(), QRectF(1, 1, 1, 1));
    const QVariantMap emptied = of("inner")->readBounds(QStringLiteral("me"), start);
    EXPECT_FALSE(emptied.contains(QStringLiteral("me")));
    EXPECT_TRUE(emptied.contains(QStringLiteral("other")));
}
