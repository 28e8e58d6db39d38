#include "DisplayPlatform.h"
#include "EnvironmentOverride.h"
#include "QtPrinters.h"

#include <gtest/gtest.h>

namespace {

struct DisplayCase {
    const char* name;
    const char* platform;
    const char* wayland;
    const char* display;
    bool platformArgument;
    // The reason given, or null where a display or a platform is there.
    const char* reason;
};

void PrintTo(const DisplayCase& entry, std::ostream* out)
{
    *out << entry.name;
}

class DisplayPlatformTest : public ::testing::TestWithParam<DisplayCase> {};

} // namespace

INSTANTIATE_TEST_SUITE_P(
    Environments, DisplayPlatformTest,
    ::testing::Values(DisplayCase{"NoDisplay", nullptr, nullptr, nullptr, false,
                                  "no display is set (DISPLAY)"},
                      DisplayCase{"ADisplayThatDoesNotAnswer", nullptr, nullptr, ":9371", false,
                                  "the display :9371 does not answer"},
                      DisplayCase{"ANamedPlatform", "offscreen", nullptr, nullptr, false, nullptr},
                      DisplayCase{"APlatformArgument", nullptr, nullptr, nullptr, true, nullptr},
                      DisplayCase{"AWaylandDisplay", nullptr, "wayland-0", nullptr, false, nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_P(DisplayPlatformTest, NamesWhyNoDisplayCanBeReached)
{
    const DisplayCase& entry = GetParam();
    EnvironmentOverride environment;
    for (const auto& [name, value] :
         {std::pair{"QT_QPA_PLATFORM", entry.platform}, std::pair{"WAYLAND_DISPLAY", entry.wayland},
          std::pair{"DISPLAY", entry.display}}) {
        if (value) {
            environment.set(name, value);
        } else {
            environment.unset(name);
        }
    }
    char program[] = "program";
    char platform[] = "-platform";
    char offscreen[] = "offscreen";
    char* arguments[] = {program, platform, offscreen, nullptr};
    const int count = entry.platformArgument ? 3 : 1;

    const std::optional<QString> reason = DisplayPlatform::unavailableReason(count, arguments);
    if (entry.reason) {
        EXPECT_EQ(reason, QString::fromLatin1(entry.reason));
    } else {
        EXPECT_EQ(reason, std::nullopt);
    }
    EXPECT_EQ(DisplayPlatform::requireDisplay("program", count, arguments), !entry.reason);
    DisplayPlatform::useOffscreenWithoutDisplay(count, arguments);
    EXPECT_EQ(qgetenv("QT_QPA_PLATFORM"),
              entry.reason ? QByteArray("offscreen") : QByteArray(entry.platform));
}
