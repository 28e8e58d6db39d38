// The feedback board's heavy paths against plain Qt doing the least the same job needs:
// - decoding and merging a 200-topic, 5,000-item answer against QJsonDocument::fromJson to QVariant;
// - saving that state to the preferences against toJson plus a QSaveFile write;
// - the multipart body of three 10 MB files against one copy of their bytes.
#include "FeedbackManager.h"
#include "ManualClock.h"
#include "MultipartBody.h"
#include "Preferences.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QSaveFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdlib>

namespace {

// The benchmarks form three pairs, each a path of the app's own beside a plain Qt one on the same
// input. largeAnswer feeds both decoders, largeState gives both savers the same merged board, and
// threeFiles serves both byte builders. Every input is made before the timing loop, so only the
// loop bodies count. The benchmarks that need a FeedbackManager build it over a temporary settings
// folder and a manual clock.
QByteArray largeAnswer()
{
    const QDateTime start(QDate(2026, 1, 1), QTime(9, 0), Qt::UTC);
    ListFeedbackTopicsResponse response;
    response.items = QList<FeedbackItem>();
    for (int t = 0; t < 200; ++t) {
        const QString id = QStringLiteral("topic-%1").arg(t);
        // The 7 ms steps give every topic but the first a fraction of a second in its last
        // start-based time: topic 143 lands 1.001 s after the start.
        response.topics.append({id, "vistrel", "Topic " + id, "A summary of a request that users voted for.",
                                FeedbackStatus::open, FeedbackCategory::feature, 25, t, start.addSecs(t),
                                start, start.addMSecs(t * 7), std::nullopt});
        for (int i = 0; i < 25; ++i) {
            const QString itemId = QStringLiteral("item-%1-%2").arg(t).arg(i);
            response.items->append({itemId, "vistrel", id, "Item " + itemId,
                                    "A comment of a few words on the topic, as users write them.",
                                    FeedbackStatus::open, i, std::nullopt, FeedbackCategory::bug,
                                    start.addSecs(i), start.addMSecs(i * 13)});
        }
    }
    response.votedTopicIds = QStringList{"topic-1", "topic-2"};
    response.votedItemIds = QStringList{"item-1-1"};
    return QJsonDocument(response.toJson(FeedbackDateForm::internetText)).toJson(QJsonDocument::Compact);
}

// Users declare this before their Preferences, so the variable is already set when those are
// constructed, and the directory is removed only after they are destroyed. The variable belongs to
// the whole process, and each new Folder overwrites it.
struct Folder {
    QTemporaryDir directory;
    Folder() { qputenv("XDG_CONFIG_HOME", QFile::encodeName(directory.path())); }
};

void decodeAndMerge(benchmark::State& state)
{
    const QByteArray answer = largeAnswer();
    Folder folder;
    Preferences preferences(QStringLiteral("com.norvane.Vistrel.Bench"));
    ManualClock clock;
    FeedbackManager manager(preferences, clock);
    for (auto _ : state) {
        // Parsing starts from the raw bytes on every pass, so decoding is timed along with the
        // merge. The manager lives across passes: from the second one on, the merge meets topics
        // and items it already holds.
        manager.mergeTopics(
            ListFeedbackTopicsResponse::fromJson(FeedbackCoding::parseObject(answer), FeedbackDateForm::internetText));
        benchmark::DoNotOptimize(manager.state().topicItems.size());
    }
    state.SetBytesProcessed(state.iterations() * answer.size());
}

void fromJsonToVariant(benchmark::State& state)
{
    const QByteArray answer = largeAnswer();
    for (auto _ : state) {
        // toVariant converts the whole tree into QVariant maps and lists, so the baseline also
        // ends with values in memory and not just a parsed document.
        const QVariant value = QJsonDocument::fromJson(answer).toVariant();
        benchmark::DoNotOptimize(value.toMap().size());
    }
    state.SetBytesProcessed(state.iterations() * answer.size());
}

// The state goes through mergeTopics instead of being filled by hand, so both save benchmarks
// write what a real merge leaves behind. It is returned by value, since the manager and its folder
// are gone on return.
FeedbackState largeState()
{
    Folder folder;
    Preferences preferences(QStringLiteral("com.norvane.Vistrel.Bench"));
    ManualClock clock;
    FeedbackManager manager(preferences, clock);
    manager.mergeTopics(
        ListFeedbackTopicsResponse::fromJson(FeedbackCoding::parseObject(largeAnswer()), FeedbackDateForm::internetText));
    return manager.state();
}

void saveState(benchmark::State& state)
{
    const FeedbackState board = largeState();
    Folder folder;
    Preferences preferences(QStringLiteral("com.norvane.Vistrel.Bench"));
    ManualClock clock;
    FeedbackManager manager(preferences, clock);
    manager.setState(board);
    for (auto _ : state) {
        // Moving the manual clock on by the save delay replaces the real wait after a change, so
        // the loop does not spend its time sleeping.
        manager.setTopics(board.topics);
        clock.advance(FeedbackManager::saveDelayMilliseconds);
    }
}

void toJsonSaveFile(benchmark::State& state)
{
    const FeedbackState board = largeState();
    QTemporaryDir folder;
    for (auto _ : state) {
        // QSaveFile writes to a temporary file and commit renames it over state.json; without the
        // commit nothing would be kept. From the second pass on it replaces an existing file.
        QSaveFile file(folder.filePath(QStringLiteral("state.json")));
        file.open(QIODevice::WriteOnly);
        file.write(QJsonDocument(board.toJson()).toJson(QJsonDocument::Compact));
        file.commit();
    }
}

QList<FeedbackUploadAttachment> threeFiles()
{
    QList<FeedbackUploadAttachment> files;
    for (int i = 0; i < 3; ++i) {
        // Three files of 10,000,000 bytes, filled with a, b and c, give the 30,000,000 bytes that
        // copyBytes reserves; the two sizes have to change together.
        files.append({QStringLiteral("file-%1.bin").arg(i), std::nullopt, QByteArray(10 * 1000 * 1000, char('a' + i))});
    }
    return files;
}

void multipart(benchmark::State& state)
{
    const QList<FeedbackUploadAttachment> files = threeFiles();
    const CreateFeedbackRequest request{"vistrel", "Crash", "It quits", std::nullopt, "u1", std::nullopt,
                                        FeedbackCategory::bug, files};
    // Made once outside the loop, so generating it is not timed and every pass builds the body
    // with the same boundary.
    const QString boundary = MultipartBody::newBoundary();
    for (auto _ : state) {
        const QByteArray body = MultipartBody::multipartBody(request, files, boundary);
        benchmark::DoNotOptimize(body.constData());
        // Shows how much spare room the body's buffer holds: 1.0 is an exact fit, while 45 MB of
        // capacity for a 30 MB body would give 1.5.
        state.counters["capacity_over_size"] = double(body.capacity()) / double(body.size());
    }
}

void copyBytes(benchmark::State& state)
{
    const QList<FeedbackUploadAttachment> files = threeFiles();
    for (auto _ : state) {
        QByteArray body;
        // Reserving the full total means one allocation and no regrowth during the three appends,
        // which makes this a lower bound for the copying.
        body.reserve(30 * 1000 * 1000);
        for (const FeedbackUploadAttachment& file : files) {
            body.append(file.data);
        }
        benchmark::DoNotOptimize(body.constData());
    }
}

} // namespace

BENCHMARK(decodeAndMerge)->Unit(benchmark::kMillisecond);
BENCHMARK(fromJsonToVariant)->Unit(benchmark::kMillisecond);
BENCHMARK(saveState)->Unit(benchmark::kMillisecond);
BENCHMARK(toJsonSaveFile)->Unit(benchmark::kMillisecond);
BENCHMARK(multipart)->Unit(benchmark::kMillisecond);
BENCHMARK(copyBytes)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
