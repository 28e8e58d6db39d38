#include "PlayerView.h"

#include "AppLogger.h"
#include "FakeContent.h"
#include "Fixtures.h"
#include "ManualClock.h"
#include "SharedSettings.h"
#include "TemporaryFolderTest.h"
#include "VideoView.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

namespace {

PlaylistItem item(const QString& id, const QString& title = {})
{
    PlaylistItem result;
    result.vistrelId = id;
    result.title = title.isEmpty() ? QStringLiteral("Title ") + id : title;
    result.url = QUrl::fromLocalFile(Fixtures::path("h264.mp4"));
    return result;
}

class PlayerViewTest : public TemporaryFolderTest {
protected:
    PlayerViewTest()
    {
        AppLogger::setSink([this](const AppLogger::Entry& entry) { lines_ << entry.line; });
        suite_ = std::make_unique<Preferences>(SharedSettings::suiteName());
        SharedSettings::registerDefaults(*suite_);
        suite_->set(SharedSettings::enableAerialCreation(), false);
    }
    ~PlayerViewTest() override
    {
        view_.reset();
        AppLogger::setSink({});
    }

    // A view whose content views are fakes, each with its own record.
    PlayerView& fakeView()
    {
        view_ = std::make_unique<PlayerView>(QStringLiteral("A1B"), *suite_, clock_, contents_.factory());
        return *view_;
    }

    // What the view logged, without the prefix; each line must carry it.
    QStringList messages() { return takeMessages(lines_, QStringLiteral("[PlayerView A1B]: ")); }

    std::unique_ptr<Preferences> suite_;
    ManualClock clock_;
    std::unique_ptr<PlayerView> view_;
    FakeContents contents_;
    QStringList lines_;
};

} // namespace

TEST_F(PlayerViewTest, LinesCarryTheFilesEmojiAndTheViewsId)
{
    PlayerView& view = fakeView();
    view.setPaused(true);
    view_.reset();
    contents_.snapshot = QImage();
    fakeView().captureSnapshot();
    ASSERT_EQ(lines_.size(), 4) << lines_.join('\n').toStdString();
    EXPECT_EQ(lines_.first(), QStringLiteral("[main] 🎥 [PlayerView A1B]: setPaused true"));
    EXPECT_TRUE(lines_.last().startsWith(QStringLiteral("[main] 🎥 [PlayerView.cpp:")))
        << lines_.last().toStdString();
    EXPECT_TRUE(lines_.last().endsWith(QStringLiteral(
        "logWarn(const QString&) const [PlayerView A1B]: Failed to capture snapshot: No content view")));
}

TEST_F(PlayerViewTest, StateAndPauseRequests)
{
    struct Case {
        const char* name;
        bool withContent;
        std::function<void(PlayerView&)> before;
        std::function<void(PlayerView&)> act;
        QStringList lines;
        QStringList calls;
        PlaybackState state;
        bool paused;
    };
    const auto play = [](PlayerView& view) { view.setPlaybackState(PlaybackState::playing); };
    const auto nothing = [](PlayerView&) {};
    const QString applyingPlaying =
        QStringLiteral("Applying playback state: playing, Paused=false, ContentView=present");
    const Case cases[] = {
        {"playing again is forced again",
         true,
         play,
         play,
         {"setPlayback playing", "Forcing playback state to playing (unpausing)", applyingPlaying,
          "Forcing contentView.play() for playing state", "Called contentView.play() for playing state"},
         {"play"},
         PlaybackState::playing,
         false},
        {"playing clears the pause",
         true,
         [play](PlayerView& view) { play(view), view.setPaused(true); },
         play,
         {"setPlayback playing", "Forcing playback state to playing (unpausing)", applyingPlaying,
          "Forcing contentView.play() for playing state", "Called contentView.play() for playing state"},
         {"play"},
         PlaybackState::playing,
         false},
        {"playing without content",
         false,
         nothing,
         play,
         {"setPlayback playing", "Forcing playback state to playing (unpausing)",
          "Applying playback state: playing, Paused=false, ContentView=nil",
          "⚠️ ContentView is nil - cannot start playback"},
         {},
         PlaybackState::playing,
         false},
        {"stopped while stopped",
         true,
         nothing,
         [](PlayerView& view) { view.setPlaybackState(PlaybackState::stopped); },
         {"setPlayback stopped", "Skipping playback update: already stopped"},
         {},
         PlaybackState::stopped,
         false},
        {"stopping rewinds",
         true,
         play,
         [](PlayerView& view) { view.setPlaybackState(PlaybackState::stopped); },
         {"setPlayback stopped", "Applying playback state: stopped, Paused=false, ContentView=present",
          "Stopping playback"},
         {"rewind"},
         PlaybackState::stopped,
         false},
        {"pausing while stopped takes the stopped branch",
         true,
         nothing,
         [](PlayerView& view) { view.setPaused(true); },
         {"setPaused true", "Applying playback state: stopped, Paused=true, ContentView=present",
          "Stopping playback"},
         {"rewind"},
         PlaybackState::stopped,
         true},
        {"pausing while playing",
         true,
         play,
         [](PlayerView& view) { view.setPaused(true); },
         {"setPaused true", "Applying playback state: playing, Paused=true, ContentView=present",
          "Pausing playback"},
         {"pause"},
         PlaybackState::playing,
         true},
        {"resuming",
         true,
         [play](PlayerView& view) { play(view), view.setPaused(true); },
         [](PlayerView& view) { view.setPaused(false); },
         {"setPaused false", applyingPlaying, "Resuming playback - calling contentView.play()",
          "Called contentView.play()"},
         {"play"},
         PlaybackState::playing,
         false},
        {"the same pause flag",
         true,
         nothing,
         [](PlayerView& view) { view.setPaused(false); },
         {"Skipping pause update: already false"},
         {},
         PlaybackState::stopped,
         false},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        contents_.records.clear();
        PlayerView& view = fakeView();
        if (test.withContent) {
            view.setItem(item(QStringLiteral("a")));
        }
        test.before(view);
        if (!contents_.records.empty()) {
            contents_.records.back()->calls.clear();
        }
        messages();
        test.act(view);
        EXPECT_EQ(messages(), test.lines);
        EXPECT_EQ(contents_.records.empty() ? QStringList() : contents_.records.back()->calls, test.calls);
        EXPECT_EQ(view.actualPlaybackState(), test.state);
        EXPECT_EQ(view.actualIsPaused(), test.paused);
    }
}

TEST_F(PlayerViewTest, ANewItemGetsNewContentAndTheOldGoesAfterTheTransition)
{
    PlayerView& view = fakeView();
    view.setPlaybackState(PlaybackState::playing);
    messages();

    view.setItem(item(QStringLiteral("a")));
    EXPECT_EQ(messages(),
              (QStringList{"setItem Title a", "Creating view for: Title a [video]",
                           "Transitioning to new media view",
                           "Applying playback state: playing, Paused=false, ContentView=present",
                           "Resuming playback - calling contentView.play()", "Called contentView.play()"}));
    EXPECT_EQ(view.outgoingCount(), 0) << "the first item has nothing to replace";
    EXPECT_EQ(contents_.records.at(0)->calls, QStringList{"play"});

    view.setItem(item(QStringLiteral("a")));
    EXPECT_EQ(messages(), QStringList{"Skipping update: Item already loaded (Title a)"});
    EXPECT_EQ(contents_.records.size(), 1u);

    // Differing only in its title is a new item.
    view.setItem(item(QStringLiteral("a"), QStringLiteral("Renamed")));
    ASSERT_EQ(contents_.records.size(), 2u);
    EXPECT_EQ(view.outgoingCount(), 1);
    clock_.advance(200);
    view.setItem(item(QStringLiteral("b")));
    ASSERT_EQ(contents_.records.size(), 3u);
    EXPECT_EQ(view.outgoingCount(), 2) << "two changes within the transition leave three views";
    EXPECT_EQ(view.contentView()->parent(), &view);

    clock_.advance(200);
    EXPECT_EQ(contents_.records[0]->calls, (QStringList{"play", "stop", "deleted"}));
    EXPECT_EQ(contents_.records[1]->calls, QStringList{"play"}) << "the second old view has its own time";
    clock_.advance(200);
    EXPECT_EQ(contents_.records[1]->calls, (QStringList{"play", "stop", "deleted"}));
    EXPECT_EQ(contents_.records[2]->calls, QStringList{"play"});
    EXPECT_EQ(view.outgoingCount(), 0);
}

TEST_F(PlayerViewTest, ANilItemClearsTheContent)
{
    PlayerView& view = fakeView();
    view.setItem(std::nullopt);
    EXPECT_EQ(messages(), QStringList{"Skipping update: Item already loaded (None)"});

    view.setItem(item(QStringLiteral("a")));
    QCoreApplication::processEvents();
    messages();
    view.setItem(std::nullopt);
    EXPECT_EQ(view.contentView(), nullptr);
    EXPECT_FALSE(view.item());
    EXPECT_EQ(contents_.records.at(0)->calls, (QStringList{"rewind", "stop", "deleted"}));
    QCoreApplication::processEvents();
    EXPECT_EQ(messages(), (QStringList{"setItem unknown", "Clearing VistrelPlayerView",
                                       "Applying playback state: stopped, Paused=false, ContentView=nil",
                                       "Stopping playback", "Failed to capture snapshot: No content view"}));
}

TEST_F(PlayerViewTest, SnapshotsArePublishedOnlyWhileAerialCreationIsOff)
{
    QImage red(4, 4, QImage::Format_RGB32);
    red.fill(Qt::red);
    contents_.snapshot = red;
    PlayerView& view = fakeView();
    QList<QImage> published;
    QObject::connect(&view, &PlayerView::snapshotImageChanged,
                     [&](const QImage& image) { published << image; });

    view.setItem(item(QStringLiteral("a")));
    QCoreApplication::processEvents();
    ASSERT_EQ(published.size(), 1) << "a real item change takes a snapshot";
    EXPECT_EQ(view.snapshotImage(), red);
    EXPECT_TRUE(messages().contains(QStringLiteral("Captured snapshot for Title a")));

    contents_.records.back()->snapshot = QImage();
    view.captureSnapshot();
    EXPECT_EQ(messages(), QStringList{"Failed to capture snapshot: getSnapshot: No asset loaded"});
    EXPECT_EQ(view.snapshotImage(), red) << "a failed capture keeps the last image";

    suite_->set(SharedSettings::enableAerialCreation(), true);
    contents_.records.back()->snapshot = red;
    view.captureSnapshot();
    EXPECT_EQ(published.size(), 1);
    EXPECT_TRUE(messages().isEmpty());
}

TEST_F(PlayerViewTest, ThePrimaryFlagReachesVideoContentAndCarriesOverToTheNext)
{
    PlayerView view(QStringLiteral("A1B"), *suite_, clock_);
    int loops = 0;
    view.setOnLoopCompleted([&] { ++loops; });
    view.setPrimaryPlayer(true);
    view.setItem(item(QStringLiteral("a")));
    auto* first = qobject_cast<VideoView*>(view.contentView());
    ASSERT_TRUE(first);
    EXPECT_FALSE(first->isPrimaryPlayer()) << "the flag is not remembered before content exists";

    view.setPrimaryPlayer(true);
    EXPECT_TRUE(first->isPrimaryPlayer());
    view.setItem(item(QStringLiteral("b")));
    auto* second = qobject_cast<VideoView*>(view.contentView());
    ASSERT_TRUE(second && second != first);
    EXPECT_TRUE(second->isPrimaryPlayer()) << "copied from the old content";
    clock_.advance(PlayerView::transitionMilliseconds);
    EXPECT_EQ(view.outgoingCount(), 0);
}
