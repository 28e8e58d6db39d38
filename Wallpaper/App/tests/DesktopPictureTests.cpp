#include "AppLogger.h"
#include "DesktopPicture.h"
#include "DesktopPictureError.h"
#include "RecordingDesktopPicture.h"

#include <gtest/gtest.h>

namespace {

// Refuses the screen named `refused`, records the others.
class RefusingDesktop : public RecordingDesktopPicture {
public:
    explicit RefusingDesktop(QString refused) : refused_(std::move(refused)) {}
    void setDesktopImageURL(const QString& imageFile, const DesktopScreen& screen) override
    {
        if (screen.name == refused_) {
            throw DesktopPictureError(DesktopPictureError::Code::commandFailed, "refused " + screen.name);
        }
        RecordingDesktopPicture::setDesktopImageURL(imageFile, screen);
    }

private:
    QString refused_;
};

const QList<ScreenInfo> screens{{"HDMI-1", QRect(0, 0, 1920, 1080), std::nullopt},
                                {"DP-2", QRect(1920, 0, 1280, 720), std::nullopt},
                                {"DP-3", QRect(3200, 0, 800, 600), std::nullopt}};

} // namespace

TEST(DesktopPictureTests, EveryScreenGetsThePictureInOrderUntilOneRefuses)
{
    QStringList lines;
    AppLogger::setSink([&](const AppLogger::Entry& entry) { lines << entry.line; });

    RefusingDesktop all({});
    DesktopPicture::setOnAllScreens("/p.png", screens, all);
    ASSERT_EQ(all.calls().size(), 3);
    EXPECT_EQ(all.calls().at(2).screen, (DesktopScreen{"DP-3", QRect(3200, 0, 800, 600)}));
    ASSERT_EQ(lines.size(), 3);
    EXPECT_TRUE(lines.at(1).endsWith("Set desktop image for screen DP-2 (1920, 0, 1280, 720)"));

    RefusingDesktop refusing("DP-2");
    try {
        DesktopPicture::setOnAllScreens("/p.png", screens, refusing);
        ADD_FAILURE() << "nothing thrown";
    } catch (const DesktopPictureError& error) {
        EXPECT_EQ(error.localizedDescription(), "refused DP-2");
    }
    ASSERT_EQ(refusing.calls().size(), 1) << "the screens after the refusing one are left alone";
    EXPECT_EQ(refusing.calls().at(0).screen.name, "HDMI-1");
    AppLogger::setSink({});
}
