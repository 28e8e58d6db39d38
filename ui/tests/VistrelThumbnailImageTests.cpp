#include "TemporaryFolderTest.h"
#include "VistrelThumbnailStore.h"

#include <QDir>
#include <QImage>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <gtest/gtest.h>

namespace {

const QString screenshots = QStringLiteral(VISTREL_SCREENSHOTS_DIR);

class DiskSource : public ThumbnailFileSource {
public:
    std::optional<QString> localCachedFileURL(const QString& key) const override
    {
        return files.contains(key) ? std::optional<QString>(files.value(key)) : std::nullopt;
    }
    QCoro::Task<std::optional<QString>> fetchCatalogThumbnail(const QString&) override
    {
        co_return std::nullopt;
    }
    QHash<QString, QString> files;
};

using VistrelThumbnailImageTest = TemporaryFolderTest;

// A card-sized Image over the provider: the thumbnail fills it, and a missing one leaves it empty.
TEST_F(VistrelThumbnailImageTest, aQmlImageShowsTheThumbnailThroughTheProvider)
{
    QImage picture(640, 400, QImage::Format_RGB32);
    picture.fill(QColor(0x1F, 0x8A, 0x70));
    const QString file = path(QStringLiteral("teal.png"));
    ASSERT_TRUE(picture.save(file, "PNG"));
    DiskSource source;
    source.files.insert(QStringLiteral("teal"), file);
    VistrelThumbnailStore store;
    store.setFileSource(&source);

    QQmlEngine engine;
    store.installImageProvider(engine);
    QQmlComponent component(&engine);
    component.setData(R"(
import QtQuick
Rectangle {
    width: 660; height: 420; color: "#202020"
    Image {
        objectName: "card"
        x: 10; y: 10; width: 320; height: 200
        asynchronous: true
        fillMode: Image.PreserveAspectCrop
        source: "image://vistrelthumb/teal"
    }
    Image {
        objectName: "missing"
        x: 340; y: 10; width: 310; height: 200
        asynchronous: true
        source: "image://vistrelthumb/missing"
    }
}
)",
                      QUrl());
    std::unique_ptr<QQuickItem> root(qobject_cast<QQuickItem*>(component.create()));
    ASSERT_TRUE(root) << component.errorString().toStdString();
    QQuickWindow window;
    window.resize(660, 420);
    root->setParentItem(window.contentItem());
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QObject* card = root->findChild<QObject*>(QStringLiteral("card"));
    QObject* missing = root->findChild<QObject*>(QStringLiteral("missing"));
    // Image.Ready is 1, Image.Error 3.
    ASSERT_TRUE(QTest::qWaitFor([&] { return card->property("status").toInt() == 1; }, 10000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return missing->property("status").toInt() == 3; }, 10000));
    QTest::qWait(100);
    const QImage shot = window.grabWindow();
    QDir().mkpath(screenshots);
    shot.save(screenshots + QStringLiteral("/thumbnail-store.png"));
    EXPECT_EQ(shot.pixelColor(170, 110), QColor(0x1F, 0x8A, 0x70));
    EXPECT_EQ(shot.pixelColor(500, 110), QColor(0x20, 0x20, 0x20));
    EXPECT_EQ(shot.pixelColor(5, 5), QColor(0x20, 0x20, 0x20));
    EXPECT_EQ(store.cache().count(), 1);
}

} // namespace
