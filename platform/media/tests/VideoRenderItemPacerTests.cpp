#include "VideoRenderItemPacer.h"

#include <QQuickItem>
#include <gtest/gtest.h>
#include <vector>

namespace {

// Two clips in one window on a scripted clock: what is drawn at each frame.
class VideoRenderItemPacerTest : public ::testing::Test {
protected:
    // `item` has a frame at `time`: the items drawn then, in order.
    std::vector<QQuickItem*> frame(QQuickItem* item, qint64 time)
    {
        now_ = time;
        drawn_.clear();
        pacer_.frameArrived(item);
        return drawn_;
    }

    // Frames of `item` every `interval` ms from `from` to before `until`.
    void play(QQuickItem* item, qint64 from, qint64 until, qint64 interval)
    {
        for (qint64 time = from; time < until; time += interval) {
            frame(item, time);
        }
    }

    qint64 now_ = 0;
    std::vector<QQuickItem*> drawn_;
    VideoRenderItemPacer pacer_{[this] { return now_; },
                                [this](QQuickItem* item) { drawn_.push_back(item); }};
    QQuickItem hero_;
    QQuickItem card_;
};

} // namespace

TEST_F(VideoRenderItemPacerTest, AClipAloneIsDrawnAtEachFrame)
{
    for (qint64 time = 0; time < 200; time += 66) {
        EXPECT_EQ(frame(&card_, time), std::vector<QQuickItem*>{&card_}) << time;
    }
    EXPECT_FALSE(pacer_.waitMilliseconds());
}

// A 15 fps card beside a 30 fps hero: its frame is drawn with the hero's next one, and waits one of the
// hero's intervals at most.
TEST_F(VideoRenderItemPacerTest, ASlowerClipsFrameIsDrawnWithTheFasterClipsNextFrame)
{
    play(&hero_, 0, 100, 33);
    EXPECT_EQ(frame(&card_, 100), std::vector<QQuickItem*>{&card_});
    EXPECT_EQ(frame(&hero_, 132), std::vector<QQuickItem*>{&hero_});
    EXPECT_EQ(frame(&card_, 166), std::vector<QQuickItem*>{});
    EXPECT_TRUE(pacer_.isWaiting(&card_));
    EXPECT_EQ(pacer_.waitMilliseconds(), 33);
    EXPECT_EQ(frame(&hero_, 165 + 2), (std::vector<QQuickItem*>{&hero_, &card_}));
    EXPECT_FALSE(pacer_.isWaiting(&card_));
    EXPECT_FALSE(pacer_.waitMilliseconds());

    // The hero's frame is late: the wait runs out and the card is drawn alone.
    EXPECT_EQ(frame(&card_, 232), std::vector<QQuickItem*>{});
    drawn_.clear();
    pacer_.endWait();
    EXPECT_EQ(drawn_, std::vector<QQuickItem*>{&card_});
}

TEST_F(VideoRenderItemPacerTest, NoFrameWaitsForAClipAsFast)
{
    // Hero and card at one rate: neither waits for the other.
    for (qint64 time = 0; time < 300; time += 33) {
        EXPECT_EQ(frame(&hero_, time), std::vector<QQuickItem*>{&hero_}) << time;
        EXPECT_EQ(frame(&card_, time + 10), std::vector<QQuickItem*>{&card_}) << time;
    }
}

TEST_F(VideoRenderItemPacerTest, NoFrameWaitsForAClipThatMissedTwoOfItsFrames)
{
    play(&hero_, 0, 100, 33);
    play(&card_, 34, 150, 66);
    ASSERT_TRUE(pacer_.isWaiting(&card_));
    pacer_.endWait();
    // The hero paused after its frame at 99: by 166 it missed those at 132 and 165.
    EXPECT_EQ(frame(&card_, 166), std::vector<QQuickItem*>{&card_});
    EXPECT_FALSE(pacer_.waitMilliseconds());
}

TEST_F(VideoRenderItemPacerTest, AnItemThatLeavesTheWindowIsForgotten)
{
    play(&hero_, 0, 100, 33);
    play(&card_, 34, 150, 66);
    ASSERT_TRUE(pacer_.isWaiting(&card_));
    pacer_.remove(&card_);
    EXPECT_FALSE(pacer_.isWaiting(&card_));
    EXPECT_EQ(frame(&hero_, 132), std::vector<QQuickItem*>{&hero_});
}
