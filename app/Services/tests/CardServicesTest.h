#pragma once

#include "CatalogTest.h"
#include "CloudFixtureBuilder.h"
#include "DownloadManager.h"
#include "EventWait.h"
#include "Fixtures.h"
#include "Vistrel.h"
#include "VistrelCardStatusStore.h"

#include <QFile>
#include <QSignalSpy>

// The catalog manager over the embedded cloud, with published vistrels "dl-1" and "dl-2" whose
// downloads the library imports, and a status store over its downloads and library.
class CardServicesTest : public CatalogTest {
public:
    CardServicesTest()
    {
        builder_->setMedia(CloudFixtureBuilder::generateMedia(path(QStringLiteral("media")),
                                                              Fixtures::path(QStringLiteral("h264.mp4"))));
        builder_->addProfile(QStringLiteral("_alice"), QStringLiteral("Alice"), true);
        for (const char* name : {"dl-1", "dl-2"}) {
            CloudFixtureBuilder::Vistrel spec;
            spec.name = QString::fromUtf8(name);
            builder_->addVistrel(spec);
        }
        store_ = std::make_unique<VistrelCardStatusStore>(manager().downloadManager(), dataStore().context());
    }

    Vistrel* addEntity(const std::optional<QString>& recordID, const std::optional<QString>& identifier)
    {
        Vistrel* vistrel = dataStore().context().insert<Vistrel>();
        vistrel->setRecordID(recordID);
        vistrel->setIdentifier(identifier);
        return vistrel;
    }

    std::unique_ptr<VistrelCardStatusStore> store_;
};
