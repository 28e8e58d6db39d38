#include "AppLogger.h"
#include "AppNavigationModel.h"
#include "AppSettings.h"
#include "FileSizeLimit.h"
#include "Router.h"
#include "TemporaryFolderTest.h"

#include <QSignalSpy>
#include <cstring>
#include <gtest/gtest.h>

namespace {

class AppNavigationModelTest : public TemporaryFolderTest {
protected:
    AppNavigationModelTest()
    {
        AppSettings::registerDefaults(standard_);
        AppLogger::setSink([this](const AppLogger::Entry& entry) { lines_.append(entry.line); });
    }
    ~AppNavigationModelTest() override { AppLogger::setSink({}); }

    Preferences standard_{AppSettings::domainName()};
    Router router_{nullptr};
    QStringList lines_;
};

} // namespace

TEST_F(AppNavigationModelTest, ASidebarChoiceThatCannotBeWrittenThrowsNothingChangesNothingAndIsAnnouncedOnce)
{
    for (const bool stored : {true, false}) {
        SCOPED_TRACE(stored);
        lines_.clear();
        standard_.set(AppSettings::showSidebar(), stored);
        AppNavigationModel model(router_, standard_, nullptr);
        QSignalSpy announced(&model, &AppNavigationModel::storeFailed);
        QSignalSpy changed(&model, &AppNavigationModel::showSidebarChanged);
        {
            const FileSizeLimit full(0);
            EXPECT_NO_THROW(model.setShowSidebar(!stored));
        }
        EXPECT_EQ(Preferences(AppSettings::domainName()).get(AppSettings::showSidebar()), stored);
        EXPECT_EQ(model.showSidebar(), stored);
        EXPECT_GE(changed.size(), 1) << "the view re-reads the stored choice";
        ASSERT_EQ(announced.size(), 1);
        EXPECT_TRUE(
            announced.first().first().toString().endsWith(QString::fromLocal8Bit(std::strerror(EFBIG))))
            << announced.first().first().toString().toStdString();
        EXPECT_TRUE(
            lines_.filter(QStringLiteral("AppNavigationModel: failed to store the sidebar choice")).size() ==
            1);
    }
}
