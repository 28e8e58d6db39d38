#pragma once

#include <QByteArray>
#include <QString>
#include <functional>
#include <optional>

// The client's own CPU use and memory footprint, measured while the status menu is open.
class PerformanceMonitor {
public:
    struct RawSample {
        // Seconds on the monotonic clock.
        double timestamp = 0;
        // Seconds of CPU time the process has used.
        double cpuTime = 0;
        std::optional<quint64> memoryFootprintBytes;
    };

    struct Reading {
        // Of one core, so it can pass 100.
        std::optional<double> cpuPercentage;
        std::optional<quint64> memoryFootprintBytes;
    };

    // Where the measurements come from; tests give their own.
    struct Source {
        std::function<double()> uptime;
        std::function<std::optional<double>()> cpuTime;
        std::function<std::optional<quint64>()> memoryFootprint;
    };

    explicit PerformanceMonitor(Source source = systemSource());

    // Measures and keeps the sample for the next percentage.
    Reading measure();
    void reset() { previousSample_.reset(); }

    // /proc/self/stat, /proc/self/smaps_rollup and the monotonic clock.
    static Source systemSource();
    // User plus system time of a /proc/<pid>/stat text.
    static std::optional<double> cpuTimeFromStat(const QByteArray& stat, long ticksPerSecond);
    // Pss plus SwapPss of a smaps_rollup text, in bytes.
    static std::optional<quint64> footprintFromSmapsRollup(const QByteArray& rollup);

    // "--", "12.3%" below 100, "188%" from 100 on.
    static QString cpuText(std::optional<double> percentage);
    // "--", or megabytes ("412.5 MB") below a gigabyte and gigabytes ("1.25 GB") from there on.
    static QString memoryText(std::optional<quint64> bytes);

private:
    Source source_;
    std::optional<RawSample> previousSample_;
};
