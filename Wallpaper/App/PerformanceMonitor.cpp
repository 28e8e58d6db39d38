#include "PerformanceMonitor.h"

#include <QFile>
#include <QList>
#include <algorithm>
#include <ctime>
#include <limits>
#include <unistd.h>

namespace {

QByteArray readProcFile(const char* path)
{
    QFile file(QString::fromLatin1(path));
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    return file.readAll();
}

} // namespace

PerformanceMonitor::PerformanceMonitor(Source source) : source_(std::move(source)) {}

PerformanceMonitor::Reading PerformanceMonitor::measure()
{
    const double now = source_.uptime();
    const double cpu = source_.cpuTime().value_or(0.0);
    const std::optional<quint64> footprint = source_.memoryFootprint();

    std::optional<double> percentage;
    if (previousSample_ && now - previousSample_->timestamp > 0) {
        percentage =
            std::max(cpu - previousSample_->cpuTime, 0.0) / (now - previousSample_->timestamp) * 100.0;
    }
    previousSample_ = RawSample{now, cpu, footprint};
    return {percentage, footprint};
}

PerformanceMonitor::Source PerformanceMonitor::systemSource()
{
    return {
        [] {
            timespec time{};
            clock_gettime(CLOCK_MONOTONIC, &time);
            return double(time.tv_sec) + double(time.tv_nsec) / 1e9;
        },
        [] { return cpuTimeFromStat(readProcFile("/proc/self/stat"), sysconf(_SC_CLK_TCK)); },
        [] { return footprintFromSmapsRollup(readProcFile("/proc/self/smaps_rollup")); },
    };
}

std::optional<double> PerformanceMonitor::cpuTimeFromStat(const QByteArray& stat, long ticksPerSecond)
{
    // The command name in parentheses may hold spaces; the fields are counted after it.
    const qsizetype close = stat.lastIndexOf(')');
    if (close < 0 || ticksPerSecond <= 0) {
        return std::nullopt;
    }
    const QList<QByteArray> fields = stat.mid(close + 1).simplified().split(' ');
    // Field 3 (state) is the first after the name; utime and stime are fields 14 and 15.
    if (fields.size() < 13) {
        return std::nullopt;
    }
    bool userOk = false;
    bool systemOk = false;
    const qulonglong user = fields[11].toULongLong(&userOk);
    const qulonglong system = fields[12].toULongLong(&systemOk);
    if (!userOk || !systemOk) {
        return std::nullopt;
    }
    return double(user + system) / double(ticksPerSecond);
}

std::optional<quint64> PerformanceMonitor::footprintFromSmapsRollup(const QByteArray& rollup)
{
    std::optional<quint64> pss;
    quint64 swapPss = 0;
    for (const QByteArray& line : rollup.split('\n')) {
        const QList<QByteArray> parts = line.simplified().split(' ');
        if (parts.size() < 2) {
            continue;
        }
        bool ok = false;
        const quint64 kilobytes = parts[1].toULongLong(&ok);
        if (!ok) {
            continue;
        }
        if (parts[0] == "Pss:") {
            pss = kilobytes * 1024;
        } else if (parts[0] == "SwapPss:") {
            swapPss = kilobytes * 1024;
        }
    }
    if (!pss) {
        return std::nullopt;
    }
    return *pss + swapPss;
}

QString PerformanceMonitor::cpuText(std::optional<double> percentage)
{
    if (!percentage) {
        return QStringLiteral("--");
    }
    return *percentage < 100 ? QString::asprintf("%.1f%%", *percentage)
                             : QString::asprintf("%.0f%%", *percentage);
}

QString PerformanceMonitor::memoryText(std::optional<quint64> bytes)
{
    if (!bytes) {
        return QStringLiteral("--");
    }
    const double value = double(std::min<quint64>(*bytes, quint64(std::numeric_limits<qint64>::max())));
    constexpr double gigabyte = 1024.0 * 1024.0 * 1024.0;
    if (value >= gigabyte) {
        return QString::asprintf("%.2f GB", value / gigabyte);
    }
    return QString::asprintf("%.1f MB", value / (1024.0 * 1024.0));
}
