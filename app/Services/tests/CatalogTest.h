#pragma once

#include "AwaitTask.h"
#include "CatalogManager.h"
#include "CloudFixtureBuilder.h"
#include "Preferences.h"
#include "ProfileManager.h"
#include "ScriptedCloudContainer.h"
#include "ServicesTest.h"
#include "UserProfileMigration.h"

#include <memory>

// A catalog manager over a library in the test's data root and a cloud manager over a scripted
// container on an embedded database, signed in as "_alice".
class CatalogTest : public ServicesTest {
public:
    CatalogTest();
    ~CatalogTest() override;

    // Saves records into the embedded database as they are.
    void save(const QList<CloudRecord>& records);
    // The active catalog with pages of the named sections; every page and section saved unless left out.
    void saveCatalog(const QList<std::pair<QString, QStringList>>& pages, const QStringList& leftOut = {});
    // The counts of the embedded database's fetch calls, in order.
    QList<int> fetchSizes() const;

    CatalogManager& manager();

    ScriptedCloudContainer* container_ = nullptr;
    CloudKitManager cloud_;
    std::unique_ptr<CloudFixtureBuilder> builder_;
    Preferences preferences_{QStringLiteral("com.norvane.Vistrel")};
    UserProfileMigration migration_{cloud_, preferences_};
    ProfileManager profiles_{cloud_, migration_};
    std::unique_ptr<Library> library_;
    std::unique_ptr<CatalogManager> manager_;
};
