// A staging run over eight unchanged 200 MB videos, against reading those files once.
#include "AerialFileSystem.h"
#include "AerialManager.h"
#include "TaskWaiter.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr int videoCount = 8;
constexpr qint64 videoSize = 200LL * 1024 * 1024;

struct Scene {
    QTemporaryDir folder;
    std::unique_ptr<AerialManager> manager;
    QList<CustomAerialDefinition> definitions;
};

Scene* scene = nullptr;

void writeFile(const QString& path, qint64 size, quint32 seed)
{
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    QByteArray block(4 * 1024 * 1024, Qt::Uninitialized);
    QRandomGenerator random(seed);
    random.fillRange(reinterpret_cast<quint32*>(block.data()), block.size() / 4);
    for (qint64 written = 0; written < size; written += block.size()) {
        file.write(block);
    }
}

void setUp()
{
    scene = new Scene;
    const QString root = scene->folder.filePath(QStringLiteral("system"));
    const QString sources = scene->folder.filePath(QStringLiteral("sources"));
    QDir().mkpath(sources);
    AerialEnvironment environment;
    environment.systemRoot = root;
    scene->manager = std::make_unique<AerialManager>(AerialSystemMode::modern, environment);
    const AerialStorePaths& paths = scene->manager->paths();
    QDir().mkpath(paths.modernManifestDirectoryPath);
    QFile manifest(paths.modernManifestPath);
    manifest.open(QIODevice::WriteOnly);
    manifest.write(
        R"({"localizationVersion":"26","initialAssetCount":0,"assets":[],"categories":[{"id":"C1"}],"version":1})");
    manifest.close();
    for (int i = 0; i < videoCount; ++i) {
        const QString id = QStringLiteral("clip-%1").arg(i);
        writeFile(sources + "/" + id + ".mov", videoSize, quint32(i + 1));
        writeFile(sources + "/" + id + ".png", 64 * 1024, quint32(100 + i));
        scene->definitions.append({id, QUrl::fromLocalFile(sources + "/" + id + ".mov"),
                                   QUrl::fromLocalFile(sources + "/" + id + ".png"), id, QString()});
    }
    // The first run copies everything; the benchmarks measure the runs after it.
    TaskWaiter::wait(scene->manager->stageCustomAerials(scene->definitions));
}

void BM_ReadSourcesOnce(benchmark::State& state)
{
    std::vector<char> buffer(4 * 1024 * 1024);
    for (auto _ : state) {
        for (const CustomAerialDefinition& definition : scene->definitions) {
            const int fd = ::open(QFile::encodeName(definition.videoURL.toLocalFile()).constData(), O_RDONLY);
            while (::read(fd, buffer.data(), buffer.size()) > 0) {
            }
            ::close(fd);
        }
    }
    state.SetBytesProcessed(state.iterations() * videoCount * videoSize);
}

void BM_StagingRunUnchanged(benchmark::State& state)
{
    for (auto _ : state) {
        const bool changed = TaskWaiter::wait(scene->manager->stageCustomAerials(scene->definitions));
        benchmark::DoNotOptimize(changed);
    }
}

// The installer's pass alone, which a run takes when the catalog must change but the media did not.
void BM_MediaPreparationUnchanged(benchmark::State& state)
{
    for (auto _ : state) {
        const auto replacements = scene->manager->prepareModernMediaReplacements(scene->definitions);
        if (!replacements.isEmpty()) {
            state.SkipWithError("an unchanged video was prepared again");
        }
    }
    state.SetBytesProcessed(state.iterations() * videoCount * videoSize);
}

} // namespace

BENCHMARK(BM_ReadSourcesOnce)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_StagingRunUnchanged)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_MediaPreparationUnchanged)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    setUp();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    delete scene; // removes the videos
    return 0;
}
