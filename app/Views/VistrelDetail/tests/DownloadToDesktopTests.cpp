#include "AgentDesktop.h"
#include "DetailWindowTest.h"
#include "GuiScreenProvider.h"
#include "PlayerConfiguration.h"
#include "SharedSettings.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <gtest/gtest.h>

namespace {

bool isBlue(QRgb pixel)
{
    return qBlue(pixel) > 200 && qRed(pixel) < 60 && qGreen(pixel) < 60;
}

// The detail page of "blue" (a solid blue clip) in a real window over the application's services on the
// embedded cloud, the player manager over this session's real screens, and the wallpaper agent started
// on the test's home.
class DownloadToDesktopTest : public DetailWindowTest {
protected:
    DownloadToDesktopTest()
    {
        builder_.setMedia(CloudFixtureBuilder::generateMedia(path(QStringLiteral("blue-media")),
                                                             Fixtures::path(QStringLiteral("solid-blue.mp4"))));
        CloudFixtureBuilder::Vistrel blue;
        blue.name = QStringLiteral("blue");
        blue.title = QStringLiteral("Blue Hour");
        blue_ = builder_.addVistrel(blue);
        screens_.setScreens(GuiScreenProvider().screens());
        suite_.set(SharedSettings::enableAerialCreation(), false);
        showWindow(QSize(1280, 800), Qt::black);
    }

    // The page's download button in view, once the carousel has settled on it.
    QQuickItem* shownButton(QQuickItem* page) const
    {
        for (QQuickItem* button : findVisibleItems(page, QStringLiteral("detailDownloadButton"))) {
            if (findItem(button, QStringLiteral("label"))) {
                return button;
            }
        }
        return nullptr;
    }
    static QString label(QQuickItem* button)
    {
        return findItem(button, QStringLiteral("label"))->property("text").toString();
    }

    // The item the stored configuration plays (mirrored, or on the first display).
    std::optional<PlaylistItem> played() const
    {
        const PlayerConfiguration stored = suite_.get(SharedSettings::playerConfiguration());
        if (std::optional<PlaylistItem> item = stored.mirrored.currentItem()) {
            return item;
        }
        for (const PlayerQueue& queue : stored.individual) {
            if (std::optional<PlaylistItem> item = queue.currentItem()) {
                return item;
            }
        }
        return std::nullopt;
    }

    VistrelRecord blue_{QStringLiteral("blue")};
    AgentDesktop agent_;
};

} // namespace

TEST_F(DownloadToDesktopTest, ADownloadPlayedFromThePageIsWhatTheAgentShows)
{
    QQuickItem* page = makePage({blue_}, QStringLiteral("blue"));
    ASSERT_TRUE(page);
    QQuickItem* button = nullptr;
    ASSERT_TRUE(processEventsUntil(
        [&] {
            button = shownButton(page);
            return button && label(button) == QStringLiteral("Download");
        },
        30000));
    click(button);
    ASSERT_TRUE(processEventsUntil([&] { return label(button) == QStringLiteral("Play Vistrel"); }, 60000))
        << label(button).toStdString() << "\n"
        << logLines().join(QLatin1Char('\n')).toStdString();
    const auto playsBlue = [&] { return played() && played()->title == QStringLiteral("Blue Hour"); };
    ASSERT_FALSE(playsBlue()) << "the start-up's default vistrel plays until the click";
    click(button);
    ASSERT_TRUE(processEventsUntil(playsBlue));
    const PlaylistItem item = *played();
    EXPECT_TRUE(QFileInfo::exists(item.url.toLocalFile())) << item.url.toString().toStdString();

    // The window is out of the way of the desktop it would cover.
    view_.hide();
    ASSERT_TRUE(agent_.start(QStringLiteral(VISTREL_AGENT_PROGRAM)));
    const QPoint centre = QGuiApplication::primaryScreen()->geometry().center();
    ASSERT_TRUE(processEventsUntil([&] { return isBlue(AgentDesktop::pixel(AgentDesktop::desktop(), centre)); },
                                   60000))
        << QColor(AgentDesktop::pixel(AgentDesktop::desktop(), centre)).name().toStdString();
    EXPECT_TRUE(AgentDesktop::desktop().save(QStringLiteral(VISTREL_SCREENSHOTS_DIR "/agent-after-download.png")));
    EXPECT_EQ(agent_.process().state(), QProcess::Running);
}
