// Approving 1,000 pending submissions of 50 authors through the moderation service, against the same
// fetch, look-up query and two-record modify by hand; draining the 50 recounts and 1,000 colour updates
// they queue, against the same calls by hand; the peak memory after 100 and after 1,000 approvals. Then the
// video of a 400 MB scrambled submission through the review media cache, against cp and the unscrambling
// by hand, with the growth of the peak memory. Prints the phases and the ratios.
//
//   ModerationBenchmark
#include "AdminReviewMediaCache.h"
#include "CloudKitManager.h"
#include "DominantColorExtractor.h"
#include "EmbeddedCloudContainer.h"
#include "FileChecksum.h"
#include "ModerationService.h"
#include "RunMeasures.h"
#include "SqliteCloudDatabase.h"
#include "TaskWaiter.h"
#include "UserProfileRecord.h"
#include "VideoEncryption.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <cstdio>
#include <sys/resource.h>

namespace {

// Two equal sets of records, with the prefixes svc and hand, are seeded into one embedded
// database, so the service and the hand-written calls do the same work without touching each
// other's submissions. The service goes first: its approvals are timed, then what is left in its
// queues, and the peak memory is read before the hand path can raise it. The hand path then
// approves and drains in turn. The video part follows on the same database and service, with an
// asset of its own.
constexpr int submissions = 1000;
// Submission i belongs to author i % 50, so each author has 20 submissions.
constexpr int authors = 50;

using RunMeasures::peakKilobytes;
using RunMeasures::seconds;
using RunMeasures::wait;

// The number is padded to four digits: name("svc", 7) is svc-0007. Seeding and the later loops
// find the same records only because both build their names here.
QString name(const char* prefix, int index)
{
    return QStringLiteral("%1-%2").arg(QLatin1String(prefix)).arg(index, 4, 10, QLatin1Char('0'));
}

// Pending submissions of the 50 authors, each with one of 50 thumbnails, and the authors' profiles.
void seed(SqliteCloudDatabase& database, const QString& folder, const char* prefix)
{
    QList<CloudRecord> records;
    for (int a = 0; a < authors; ++a) {
        QImage picture(160, 90, QImage::Format_RGB32);
        // Hues lie 7 degrees apart and end at 49 * 7 = 343, so no two authors share a colour.
        picture.fill(QColor::fromHsv(a * 7 % 360, 200, 220));
        const QString file = QStringLiteral("%1/%2.png").arg(folder, name(prefix, a));
        picture.save(file);
        CloudRecord thumbnail("Thumbnail", CloudRecordID{name(prefix, a) + "-thumbnail"});
        thumbnail.setValue("image", CloudAsset::fromLocalFile(file));
        records << thumbnail;
        // The profile's name is derived from the author's record ID; drainByHand finds it again
        // through the same function.
        UserProfileRecord profile(
            UserProfileRecord::recordID(CloudRecordID{name(prefix, a) + "-author"}).recordName);
        records << profile.record();
    }
    for (int i = 0; i < submissions; ++i) {
        SubmissionRecord submission(name(prefix, i));
        const int a = i % authors;
        submission.setStatus("pending");
        submission.setTitle(QStringLiteral("Scene %1").arg(i));
        submission.setTags({"Neon", "City", "night sky"});
        submission.setCategoryIdentifier(QString("landscape"));
        submission.setAppVersion("3");
        submission.setWidth(1920);
        submission.setHeight(1080);
        submission.setAuthor(CloudReference{CloudRecordID{name(prefix, a) + "-author"}});
        submission.setThumbnail(CloudReference{CloudRecordID{name(prefix, a) + "-thumbnail"}});
        records << submission.record();
    }
    // The 50 thumbnails, 50 profiles and 1,000 submissions go in as batches of 400, 400 and 300.
    // Thumbnails and profiles come first in the list, so they are stored no later than the
    // submissions that point to their authors.
    for (qsizetype start = 0; start < records.size(); start += 400) {
        database.modify(records.mid(start, 400), {});
    }
}

// The approval's reads and write without the service: fetch, look-up, two-record modify.
QCoro::Task<> approveByHand(CloudAsyncDatabase& database, const QString& id)
{
    // Copied into the coroutine's frame before the first suspension, since the parameter is only a
    // reference to the caller's string.
    const QString recordName = id;
    auto fetching = database.fetch(CloudRecordID{recordName});
    SubmissionRecord submission(co_await fetching);
    const CloudQuery lookUp{
        "Vistrel",
        CloudPredicate::equal("submission", CloudValue(CloudReference{submission.recordID()})),
        {}};
    auto querying = database.query(lookUp, std::nullopt, CloudDatabase::maximumResults);
    // The answer is not used; the query is here for its cost.
    co_await querying;
    VistrelRecord vistrel(CloudRecord(VistrelRecord::recordType()));
    vistrel.setTitle(submission.title());
    vistrel.setTags(ModerationService::normalizeTags(submission.tags(), submission.categoryIdentifier()));
    // The keywords are drawn from the normalized tags, so setTags has to come first.
    vistrel.setKeywords(ModerationService::extractKeywords(submission.title(), vistrel.tags(),
                                                           submission.categoryIdentifier()));
    vistrel.setThumbnail(submission.thumbnail());
    vistrel.setSubmission(CloudReference{submission.recordID()});
    // The new record has its ID before it is saved, so the two records can point at each other and
    // go out in a single modify.
    submission.setVistrel(CloudReference{vistrel.recordID()});
    submission.setStatus("approved");
    auto writing = database.modify({vistrel.record(), submission.record()}, {});
    co_await writing;
}

// The two queues' calls without the service: 50 recounts, then 1,000 colour updates with the thumbnails
// read once each.
QCoro::Task<> drainByHand(CloudAsyncDatabase& database, const QString& assets)
{
    const QString folder = assets;
    // Each recount asks for the author's approved submissions and stores the total. With 20 per
    // author the first page of 100 holds them all, but the loop follows cursors, so larger numbers
    // would be counted too.
    for (int a = 0; a < authors; ++a) {
        const CloudReference author{CloudRecordID{name("hand", a) + "-author"}};
        const CloudQuery counting{
            "Submission",
            CloudPredicate::all({CloudPredicate::equal("author", CloudValue(author)),
                                 CloudPredicate::equal("status", CloudValue(QString("approved")))}),
            {}};
        qint64 total = 0;
        auto paging = database.query(counting, QStringList{"vistrel"}, 100);
        CloudQueryPage page = co_await paging;
        for (;;) {
            // Counted before the cursor is checked, so the last page is included.
            total += page.matchResults.size();
            if (!page.cursor) {
                break;
            }
            auto next = database.query(*page.cursor, QStringList{"vistrel"}, 100);
            page = co_await next;
        }
        auto fetching = database.fetch(UserProfileRecord::recordID(author.recordID));
        UserProfileRecord profile(co_await fetching);
        profile.setSubmissionCount(total);
        auto saving = database.save(profile.record());
        co_await saving;
    }
    const CloudQuery published{"Vistrel", CloudPredicate::alwaysTrue(), {}};
    QList<CloudRecord> vistrels;
    auto listing = database.query(published, QStringList{"thumbnail", "submission"}, 0);
    CloudQueryPage page = co_await listing;
    for (;;) {
        for (const CloudRecordResult& result : page.matchResults) {
            // std::get throws if the result holds something other than a record, which ends the
            // drain instead of skipping an entry.
            const CloudRecord& record = std::get<CloudRecord>(result.result);
            // The listing takes in the service's vistrels as well. Only those whose submission
            // name starts with hand are kept, and records without a submission are passed over.
            if (record.get<CloudReference>("submission") &&
                record.get<CloudReference>("submission")->recordID.recordName.startsWith("hand")) {
                vistrels << record;
            }
        }
        if (!page.cursor) {
            break;
        }
        auto next = database.query(*page.cursor, QStringList{"thumbnail", "submission"}, 0);
        page = co_await next;
    }
    // Keyed by the thumbnail's record name, so 50 downloads serve 1,000 vistrels. Only the bytes
    // are kept: decoding and colour extraction still run for each vistrel.
    QHash<QString, QByteArray> thumbnails;
    const DominantColorExtractor extractor(DominantColorExtractor::Configuration(3, 200.0, 0.15, 20));
    for (const CloudRecord& listed : std::as_const(vistrels)) {
        const CloudRecordID thumbnail = listed.get<CloudReference>("thumbnail")->recordID;
        if (!thumbnails.contains(thumbnail.recordName)) {
            auto downloading = database.fetch(QList<CloudRecordID>{thumbnail}, QStringList{"image"},
                                              CloudAssetDelivery::into(folder));
            const QList<CloudRecordResult> got = co_await downloading;
            QFile file(QUrl(std::get<CloudRecord>(got.first().result).get<CloudAsset>("image")->fileURL)
                           .toLocalFile());
            file.open(QIODevice::ReadOnly);
            thumbnails.insert(thumbnail.recordName, file.readAll());
        }
        QImage image;
        image.loadFromData(thumbnails.value(thumbnail.recordName));
        auto naming = extractor.colorNames(image);
        const QStringList colors = co_await naming;
        // The listing brought just two fields, so the record is fetched anew before its colours
        // are set and it is saved.
        auto fetching = database.fetch(listed.recordID());
        VistrelRecord vistrel(co_await fetching);
        vistrel.setColors(colors);
        auto saving = database.save(vistrel.record());
        co_await saving;
    }
}

// A ratio above 1 means the service took longer: 3 s against 2 s prints 1.50.
void ratio(const char* what, double service, double hand)
{
    std::printf("%-44s service %8.3f s   by hand %8.3f s   ratio %.2f\n", what, service, hand,
                service / hand);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir root;
    const QString folder = root.path() + "/cloud";
    QDir().mkpath(root.path() + "/pictures");
    QDir().mkpath(root.path() + "/hand-assets");
    CloudKitManager manager([folder] {
        return std::make_unique<EmbeddedCloudContainer>(CloudKitManager::containerIdentifier(), folder);
    });
    // The cast is unchecked and holds because the factory above makes exactly this type; changing
    // one means changing the other.
    auto& container = static_cast<EmbeddedCloudContainer&>(manager.container());
    SqliteCloudDatabase& database = container.container().embeddedDatabase();
    // The current user is made an administrator before the approvals, which run under that user.
    database.setAdministratorRecordNames({database.currentUserRecordID().recordName});
    wait(manager.checkAvailability(1));
    seed(database, root.path() + "/pictures", "svc");
    seed(database, root.path() + "/pictures", "hand");

    AdminReviewMediaCache cache(root.path() + "/cache/Vistrel/AdminReviewMediaCache");
    ModerationService service(manager, cache);

    // Counted from the service's signals, so the output shows how much work its queues really did
    // beside the fixed 50 and 1,000 of the hand path.
    int recounts = 0;
    int colorUpdates = 0;
    QObject::connect(&service, &ModerationService::submissionCountFinished, [&recounts] { ++recounts; });
    QObject::connect(&service, &ModerationService::vistrelColorsFinished,
                     [&colorUpdates] { ++colorUpdates; });
    QElapsedTimer timer;
    timer.start();
    qint64 peakAfter100 = 0;
    for (int i = 0; i < submissions; ++i) {
        wait(service.approveSubmission(name("svc", i), QString("slow"), 80));
        // Index 99 is the hundredth approval.
        if (i == 99) {
            peakAfter100 = peakKilobytes();
        }
    }
    const double serviceApproving = seconds(timer);
    // A peak never falls, so it is read before the hand path runs; otherwise that path's memory
    // could be counted as the service's.
    const qint64 peakAfter1000 = peakKilobytes();
    timer.restart();
    // Part of the queued work may already have run during the approvals, and only the rest is
    // timed here. The sum of both phases is therefore the comparison that covers equal work.
    wait(service.waitForBackgroundWork());
    const double serviceDraining = seconds(timer);

    timer.restart();
    for (int i = 0; i < submissions; ++i) {
        wait(approveByHand(manager.database(), name("hand", i)));
    }
    const double handApproving = seconds(timer);
    timer.restart();
    wait(drainByHand(manager.database(), root.path() + "/hand-assets"));
    const double handDraining = seconds(timer);

    std::printf("1,000 approvals of 50 authors, then their queues\n");
    ratio("approving (queues draining alongside)", serviceApproving, handApproving);
    ratio("draining what is left / 50 recounts + 1,000 colours", serviceDraining, handDraining);
    ratio("approving and draining", serviceApproving + serviceDraining, handApproving + handDraining);
    std::printf("the service's queues ran %d recounts and %d colour updates\n", recounts, colorUpdates);
    std::printf("peak RSS after 100 approvals %lld KiB, after 1,000 %lld KiB, ratio %.2f\n\n",
                static_cast<long long>(peakAfter100), static_cast<long long>(peakAfter1000),
                double(peakAfter1000) / double(peakAfter100));

    // A 400 MB scrambled submission video.
    const QString plain = root.path() + "/plain.mov";
    {
        QFile file(plain);
        file.open(QIODevice::WriteOnly);
        // One chunk of 1 MiB, filled from a fixed seed so that every run has the same content; 400
        // of them make 419,430,400 bytes.
        QByteArray chunk(1 << 20, Qt::Uninitialized);
        QRandomGenerator(3).fillRange(reinterpret_cast<quint32*>(chunk.data()), chunk.size() / 4);
        for (int i = 0; i < 400; ++i) {
            // Changing the first byte makes neighbouring chunks differ. The value wraps after 256,
            // so chunk 256 equals chunk 0.
            chunk[0] = char(i);
            file.write(chunk);
        }
    }
    // Taken before the scrambling, which works on the same path. The same checksum is passed to
    // encryptFile here, to the service through the submission, and to decryptFile in the hand
    // path.
    const QString checksum = *FileChecksum::sha256(plain);
    VideoEncryption::encryptFile(plain, checksum);
    CloudRecord asset("Asset", CloudRecordID{"big-asset"});
    asset.setValue("resource", CloudAsset::fromLocalFile(plain));
    database.save(asset);
    // Removed once the asset is saved, so both video paths start from what the database holds.
    QFile::remove(plain);
    // This submission is never saved; the service gets it as an object and reaches the video
    // through its asset reference.
    SubmissionRecord big("big-submission");
    big.setAsset(CloudReference{asset.recordID()});
    big.setAppVersion("3");
    big.setChecksum(checksum);

    const qint64 before = peakKilobytes();
    timer.restart();
    const QString unscrambled = wait(service.submissionVideoURL(big, {}));
    const double serviceVideo = seconds(timer);
    // Growth is measured on the peak, so it is 0 when the video needs no more memory than the
    // approvals had already reached.
    const qint64 growth = peakKilobytes() - before;
    QFile::remove(unscrambled);

    // The by-hand path starts from a copy the layer delivers, as the service's does.
    const QList<CloudRecordResult> delivered =
        database.fetch(QList<CloudRecordID>{CloudRecordID{"big-asset"}}, QStringList{"resource"},
                       CloudAssetDelivery::into(root.path() + "/hand-assets"));
    const QString source =
        QUrl(std::get<CloudRecord>(delivered.first().result).get<CloudAsset>("resource")->fileURL)
            .toLocalFile();
    // Restarted after the delivery, so the time by hand covers the copy and the unscrambling
    // alone.
    timer.restart();
    // execute blocks until cp has ended, so decryptFile reads a finished copy.
    QProcess::execute("cp", {source, root.path() + "/copy.mov"});
    VideoEncryption::decryptFile(root.path() + "/copy.mov", root.path() + "/plain-by-hand.mov", checksum);
    const double handVideo = seconds(timer);
    std::printf("The video of a 400 MB scrambled submission\n");
    ratio("media video / cp + unscrambling", serviceVideo, handVideo);
    std::printf("peak RSS growth %lld KiB\n", static_cast<long long>(growth));
    return 0;
}
