#include <QApplication>
#include <cstring>
#include <gmock/gmock.h>
#include <memory>

int main(int argc, char** argv)
{
    ::testing::InitGoogleMock(&argc, argv);
    bool listing = false;
    for (int i = 1; i < argc; ++i) {
        listing = listing || std::strcmp(argv[i], "--gtest_list_tests") == 0;
    }
    // Listing the tests must work without any display.
    // A display test run by scripts/test gets one X screen of a pool to itself ("id:NUMBER,slots:1"),
    // which the programs and tools it starts inherit.
    const QByteArray screen = qgetenv("CTEST_RESOURCE_GROUP_0_DISPLAYS");
    if (screen.startsWith("id:")) {
        qputenv("DISPLAY", ":" + screen.mid(3, screen.indexOf(',') - 3));
    }
    std::unique_ptr<QApplication> app;
    if (!listing) {
        if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) {
            qputenv("QT_QPA_PLATFORM", "offscreen");
        }
        app = std::make_unique<QApplication>(argc, argv);
    }
    return RUN_ALL_TESTS();
}
