#include "FetchedResultsModel.h"
#include "StoreTestModel.h"

#include <QDir>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace {

const QString screenshots = QStringLiteral(VISTREL_SCREENSHOTS_DIR);

// A ListView over a fetched-results model on a real window: each row is a bar coloured by the
// author's age, so a screenshot shows which rows are there and in which order.
const char* const listQml = R"(
import QtQuick
ListView {
    width: 320; height: 400
    model: authors
    delegate: Rectangle {
        required property string name
        required property int age
        width: 320; height: 40
        color: Qt.rgba(age / 255, 0.2, 1 - age / 255, 1)
        Text { anchors.centerIn: parent; text: name; color: "white"; font.pixelSize: 18 }
    }
}
)";

class FetchedResultsListViewTest : public ::testing::Test {
protected:
    FetchedResultsListViewTest() : context_(storeTestModel(), QStringLiteral(":memory:")) {}

    void add(const QString& name, qint64 age)
    {
        Author* author = context_.insert<Author>();
        author->setName(name);
        author->setInt64Value(QStringLiteral("age"), age);
    }

    QImage grab(QQuickWindow& window, QQuickItem& list)
    {
        QTest::qWait(100);
        QCoreApplication::processEvents();
        EXPECT_TRUE(QTest::qWaitFor([&] { return list.property("count").toInt() == model_->rowCount(); }));
        QTest::qWait(100);
        return window.grabWindow();
    }

    ManagedObjectContext context_;
    std::unique_ptr<FetchedResultsModel> model_;
};

TEST_F(FetchedResultsListViewTest, insertsAndDeletesThroughTheContextMoveRowsLive)
{
    add(QStringLiteral("b"), 40);
    add(QStringLiteral("d"), 200);
    context_.save();
    model_ = std::make_unique<FetchedResultsModel>(
        context_, FetchRequest::of(QStringLiteral("Author"), std::nullopt, {{QStringLiteral("name"), true}}));
    model_->performFetch();

    QQmlEngine engine;
    engine.rootContext()->setContextProperty(QStringLiteral("authors"), model_.get());
    QQmlComponent component(&engine);
    component.setData(listQml, QUrl());
    std::unique_ptr<QQuickItem> list(qobject_cast<QQuickItem*>(component.create()));
    ASSERT_TRUE(list) << component.errorString().toStdString();
    QQuickWindow window;
    window.resize(320, 400);
    list->setParentItem(window.contentItem());
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    QDir().mkpath(screenshots);
    const QImage before = grab(window, *list);
    before.save(screenshots + QStringLiteral("/fetched-results-before.png"));
    EXPECT_EQ(before.pixelColor(10, 10).red(), 40) << "row 0 is b";
    EXPECT_EQ(before.pixelColor(10, 50).red(), 200) << "row 1 is d";
    EXPECT_EQ(before.pixelColor(10, 90), window.color()) << "nothing below";

    // "a" arrives on top, "b" goes: the view follows without a reset.
    bool reset = false;
    QObject::connect(model_.get(), &QAbstractItemModel::modelReset, [&] { reset = true; });
    add(QStringLiteral("a"), 120);
    context_.deleteObject(model_->object(0));
    context_.save();
    const QImage after = grab(window, *list);
    after.save(screenshots + QStringLiteral("/fetched-results-after.png"));
    EXPECT_FALSE(reset);
    EXPECT_EQ(after.pixelColor(10, 10).red(), 120) << "row 0 is a";
    EXPECT_EQ(after.pixelColor(10, 50).red(), 200) << "row 1 is d";
    EXPECT_EQ(after.pixelColor(10, 90), window.color());
}

} // namespace
