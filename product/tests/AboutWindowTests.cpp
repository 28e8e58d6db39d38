#include "AboutViewModel.h"
#include "AboutWindow.h"
#include "AboutWindowController.h"
#include "QuickItemSearch.h"
#include "TemporaryFolderTest.h"

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QScreen>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>
#include <gtest/gtest.h>

Q_IMPORT_QML_PLUGIN(Norvane_ProductPlugin)
Q_IMPORT_QML_PLUGIN(Vistrel_MediaPlugin)
Q_IMPORT_QML_PLUGIN(Norvane_FoundationPlugin)
Q_IMPORT_QML_PLUGIN(Norvane_CorePlugin)
Q_IMPORT_QML_PLUGIN(Vistrel_UIPlugin)

namespace {

class AboutWindowTest : public TemporaryFolderTest {
protected:
    void SetUp() override
    {
        AboutWindowController::shared().setUrlOpener([this](const QUrl& url) { opened_.append(url); });
        AboutWindowController::shared().setSystemMove([this](QWindow& window) {
            moved_.append(&window);
            return true;
        });
    }
    void TearDown() override
    {
        AboutWindowController::shared().closeWindow();
        AboutWindowController::shared().setUrlOpener({});
        AboutWindowController::shared().setSystemMove({});
    }

    // An AboutView of a bundle with a version, an icon and acknowledgements, in a window of its own.
    AboutWindow& showFixtureView()
    {
        writeFile(QStringLiteral("Test.app/Contents/Info.plist"),
                  "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
                  "<key>CFBundleName</key><string>Vistrel</string>"
                  "<key>CFBundleShortVersionString</key><string>1.2</string>"
                  "<key>CFBundleVersion</key><string>7</string></dict></plist>");
        writeFile(QStringLiteral("Test.app/Contents/Resources/Acknowledgements.md"), "# Thanks\n\nTo all.\n");
        QImage icon(100, 100, QImage::Format_RGB32);
        icon.fill(Qt::darkCyan);
        icon.save(path(QStringLiteral("Test.app/Contents/Resources/AppIcon.png")));

        engine_.addImportPath(QStringLiteral("qrc:/qt/qml"));
        QQmlComponent component(&engine_, QUrl(QStringLiteral("qrc:/qt/qml/Norvane/Product/AboutView.qml")));
        window_ = std::make_unique<AboutWindow>(Qt::WindowCloseButtonHint, QString());
        EXPECT_TRUE(window_->setContent(component, {{"bundlePath", path(QStringLiteral("Test.app"))}}))
            << component.errorString().toStdString();
        window_->showCentred();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window_.get()));
        return *window_;
    }

    QQuickItem* item(const QString& name) const { return findItem(window_->content(), name); }
    void click(QQuickItem* target, QPointF at = {-1, -1})
    {
        ASSERT_TRUE(target);
        if (at.x() < 0) {
            at = QPointF(target->width() / 2, target->height() / 2);
        }
        QTest::mouseClick(window_.get(), Qt::LeftButton, {}, target->mapToScene(at).toPoint());
    }

    QList<QUrl> opened_;
    QList<QWindow*> moved_;
    QQmlEngine engine_;
    std::unique_ptr<AboutWindow> window_;
};

TEST_F(AboutWindowTest, ShowAboutMakesFreshContentInOneCentredWindowFixedToItsSize)
{
    AboutWindowController& controller = AboutWindowController::shared();
    controller.showAbout();
    AboutWindow* window = controller.window();
    ASSERT_TRUE(window);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    QQuickItem* first = window->content();
    ASSERT_TRUE(first);
    EXPECT_EQ(window->title(), QString());
    EXPECT_TRUE(window->flags() & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(window->flags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
    QTRY_COMPARE(window->size(), QSize(qCeil(first->implicitWidth()), qCeil(first->implicitHeight())));
    EXPECT_EQ(window->minimumSize(), window->maximumSize()) << "not resizable";
    EXPECT_GT(window->width(), 260 + 40);
    EXPECT_GT(window->height(), 50);
    const QRect screen = window->screen()->availableGeometry();
    QTRY_VERIFY(std::abs(window->geometry().center().x() - screen.center().x()) <= 1);
    EXPECT_LE(std::abs(window->geometry().center().y() - screen.center().y()), 1);
    // The header starts 8 px below the client area's top.
    QQuickItem* header = findItem(first, QStringLiteral("aboutHeader"));
    ASSERT_TRUE(header);
    EXPECT_EQ(header->mapToScene(QPointF()).y(), 8);
    // The main bundle of a test program has no name, no version and no acknowledgements.
    EXPECT_EQ(findItem(first, QStringLiteral("aboutName"))->property("text"), QStringLiteral("Unknown"));
    EXPECT_FALSE(findItem(first, QStringLiteral("aboutVersion"))->isVisible());
    EXPECT_FALSE(findItem(first, QStringLiteral("aboutAcknowledgements"))->isVisible());
    EXPECT_TRUE(findItem(first, QStringLiteral("aboutWebsite"))->isVisible());
    QDir().mkpath(QStringLiteral(VISTREL_SCREENSHOTS_DIR));
    EXPECT_TRUE(window->grabWindow().save(QStringLiteral(VISTREL_SCREENSHOTS_DIR "/about-window.png")));

    window->setPosition(0, 0);
    controller.showAbout();
    EXPECT_EQ(controller.window(), window) << "the same window";
    EXPECT_NE(window->content(), first) << "from fresh view state";
    QTRY_VERIFY(std::abs(window->geometry().center().x() - screen.center().x()) <= 1);
}

TEST_F(AboutWindowTest, AcknowledgementsTwiceShowOneWindowAndTheWebsiteAndDragGoToTheirServices)
{
    AboutWindow& window = showFixtureView();
    auto* model = window.content()->property("viewModel").value<AboutViewModel*>();
    ASSERT_TRUE(model);
    EXPECT_EQ(item(QStringLiteral("aboutVersion"))->property("text"), QStringLiteral("Version 1.2 (7)"));
    QQuickItem* button = item(QStringLiteral("aboutAcknowledgements"));
    QTRY_VERIFY(button->isVisible());

    click(button);
    QTRY_VERIFY(model->acknowledgementsWindow() && model->acknowledgementsWindow()->isVisible());
    AboutWindow* acknowledgements = model->acknowledgementsWindow();
    EXPECT_EQ(acknowledgements->title(), QStringLiteral("Acknowledgements"));
    EXPECT_TRUE(acknowledgements->flags() & Qt::WindowMinimizeButtonHint);
    EXPECT_TRUE(acknowledgements->flags() & Qt::WindowCloseButtonHint);
    EXPECT_EQ(acknowledgements->size(), QSize(564, 600));
    acknowledgements->close();
    window.requestActivate();
    click(button);
    QTRY_VERIFY(acknowledgements->isVisible());
    EXPECT_EQ(model->acknowledgementsWindow(), acknowledgements) << "the same window, shown again";
    int shown = 0;
    for (QWindow* each : QGuiApplication::topLevelWindows()) {
        shown += each->isVisible() && each->title() == QLatin1String("Acknowledgements");
    }
    EXPECT_EQ(shown, 1);

    click(item(QStringLiteral("aboutWebsite")));
    QTRY_COMPARE(opened_, QList<QUrl>{AboutWindowController::websiteUrl()});
    EXPECT_EQ(opened_.value(0).scheme(), QStringLiteral("https"));

    // A press beside the text, on the background, hands the window to the window manager.
    EXPECT_TRUE(moved_.isEmpty());
    QTest::mousePress(&window, Qt::LeftButton, {}, QPoint(window.width() / 2, 4));
    QTest::mouseRelease(&window, Qt::LeftButton, {}, QPoint(window.width() / 2, 4));
    QTRY_COMPARE(moved_, QList<QWindow*>{&window});
}

} // namespace
