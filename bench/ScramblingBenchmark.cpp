// Time and peak memory of scrambling against file size. Files are made sparse in a temporary folder,
// so a 1 GiB file costs no disk until the copy form writes one; all are deleted afterwards.
#include "VideoEncryption.h"

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

constexpr qint64 mebibyte = 1 << 20;

const QByteArray& key()
{
    static const QByteArray value = VideoEncryption::deriveKey(
        QStringLiteral("e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"));
    return value;
}

// A file of `size` bytes whose first 64 KiB hold data and the rest is a hole.
QString sparseFile(const QTemporaryDir& folder, qint64 size)
{
    const QString path = folder.filePath(QStringLiteral("video-%1.mov").arg(size));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        file.write(QByteArray(VideoEncryption::scrambledLength, 'v')) != VideoEncryption::scrambledLength ||
        !file.resize(size)) {
        qFatal("cannot create %s", qPrintable(path));
    }
    return path;
}

long statusKiB(const char* field)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    const std::string prefix = std::string(field) + ":";
    while (std::getline(status, line)) {
        if (line.rfind(prefix, 0) == 0) {
            return std::stol(line.substr(prefix.size()));
        }
    }
    return -1;
}

// Peak resident memory is measured from here: the kernel resets VmHWM to the current RSS.
long startPeakMeasurement()
{
    std::ofstream("/proc/self/clear_refs") << "5";
    return statusKiB("VmRSS");
}

void reportPeak(benchmark::State& state, long startRssKiB, qint64 size)
{
    state.counters["file_MiB"] = double(size) / mebibyte;
    const long peak = statusKiB("VmHWM");
    state.counters["peak_rss_KiB"] = double(peak);
    state.counters["peak_rss_growth_KiB"] = double(peak - startRssKiB);
}

void BM_ScrambleInPlace(benchmark::State& state)
{
    const qint64 size = state.range(0) * mebibyte;
    key();
    QTemporaryDir folder;
    const QString path = sparseFile(folder, size);
    const long start = startPeakMeasurement();
    for (auto _ : state) {
        VideoEncryption::transformFile(path, key());
    }
    reportPeak(state, start, size);
}

void BM_UnscrambleCopy(benchmark::State& state)
{
    const qint64 size = state.range(0) * mebibyte;
    key();
    QTemporaryDir folder;
    const QString source = sparseFile(folder, size);
    const QString destination = folder.filePath(QStringLiteral("copy.mov"));
    const long start = startPeakMeasurement();
    for (auto _ : state) {
        VideoEncryption::transformFile(source, destination, key());
    }
    reportPeak(state, start, size);
    state.SetBytesProcessed(state.iterations() * size);
}

// With the key derivation, as the editor calls it.
void BM_EncryptFile(benchmark::State& state)
{
    const qint64 size = state.range(0) * mebibyte;
    QTemporaryDir folder;
    const QString path = sparseFile(folder, size);
    const long start = startPeakMeasurement();
    for (auto _ : state) {
        VideoEncryption::encryptFile(path, QStringLiteral("0123456789abcdef"));
    }
    reportPeak(state, start, size);
}

} // namespace

BENCHMARK(BM_ScrambleInPlace)->Arg(1)->Arg(1024)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EncryptFile)->Arg(1)->Arg(1024)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UnscrambleCopy)->Arg(1)->Arg(1024)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
