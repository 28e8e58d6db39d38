// One observer scan of the process table against a scan written by hand, with 2,000 extra processes of
// this user running; and scaling a 4K frame to a thumbnail against QImage::scaled with a crop.
#include "AppObserver.h"
#include "ImageExtensions.h"
#include "ProcRunningApplicationSource.h"

#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <benchmark/benchmark.h>
#include <climits>
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

constexpr int extraProcesses = 2000;

// Sleepers started once for the scans, ended (by their pids) when the program ends.
class Sleepers {
public:
    Sleepers()
    {
        char program[] = "/bin/sleep";
        char seconds[] = "600";
        char* arguments[] = {program, seconds, nullptr};
        for (int i = 0; i < extraProcesses; ++i) {
            pid_t pid = 0;
            if (posix_spawn(&pid, program, nullptr, nullptr, arguments, environ) == 0) {
                pids_.push_back(pid);
            }
        }
        // Until they have all started and sleep, they take the machine from the scans.
        sleep(3);
    }
    ~Sleepers()
    {
        for (const pid_t pid : pids_) {
            kill(pid, SIGKILL);
        }
        for (const pid_t pid : pids_) {
            waitpid(pid, nullptr, 0);
        }
    }
    size_t count() const { return pids_.size(); }

private:
    std::vector<pid_t> pids_;
};

Sleepers& sleepers()
{
    static Sleepers running;
    return running;
}

void observerScan(benchmark::State& state)
{
    sleepers();
    ProcRunningApplicationSource source;
    // The observer's first scan reads every process once; its polls after that are what repeats.
    source.runningApplications();
    const QString identifier = QStringLiteral("com.norvane.VistrelWallpaper");
    for (auto _ : state) {
        benchmark::DoNotOptimize(AppObserver::matchingApplications(source.runningApplications(), identifier));
    }
    state.counters["processes"] = double(sleepers().count());
}

// readdir, fstatat and readlinkat: the least a scan of this user's executables does.
void handWrittenScan(benchmark::State& state)
{
    sleepers();
    const uid_t user = getuid();
    for (auto _ : state) {
        DIR* folder = opendir("/proc");
        const int fd = dirfd(folder);
        int found = 0;
        while (const dirent* entry = readdir(folder)) {
            if (entry->d_name[0] < '1' || entry->d_name[0] > '9') {
                continue;
            }
            struct stat owner {};
            if (fstatat(fd, entry->d_name, &owner, 0) != 0 || owner.st_uid != user) {
                continue;
            }
            char link[NAME_MAX + 8];
            std::snprintf(link, sizeof link, "%s/exe", entry->d_name);
            char target[PATH_MAX];
            found += readlinkat(fd, link, target, sizeof target) > 0;
        }
        closedir(folder);
        benchmark::DoNotOptimize(found);
    }
}

const QImage& frame()
{
    static const QImage image = [] {
        QImage picture(3840, 2160, QImage::Format_RGB32);
        QPainter painter(&picture);
        QLinearGradient gradient(0, 0, 3840, 2160);
        gradient.setColorAt(0, Qt::darkBlue);
        gradient.setColorAt(1, Qt::yellow);
        painter.fillRect(picture.rect(), gradient);
        return picture;
    }();
    return image;
}

void resizedToThumbnail(benchmark::State& state)
{
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            ImageExtensions::resized(frame(), QSizeF(640, 400), ImageExtensions::ResizeMode::aspectFill));
    }
}

void scaledAndCropped(benchmark::State& state)
{
    for (auto _ : state) {
        const QImage scaled = frame().scaled(711, 400, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        benchmark::DoNotOptimize(scaled.copy((711 - 640) / 2, 0, 640, 400));
    }
}

} // namespace

BENCHMARK(observerScan)->Unit(benchmark::kMillisecond);
BENCHMARK(handWrittenScan)->Unit(benchmark::kMillisecond);
BENCHMARK(resizedToThumbnail)->Unit(benchmark::kMillisecond);
BENCHMARK(scaledAndCropped)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
