#pragma once

#include <QString>

// Writes a crash report when the program dies of SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT or SIGTRAP,
// then lets the signal take its default course (same exit status, same core dump).
//
// Everything the handler needs is made in install(): the report's header, its file name, a
// descriptor of the reports folder and a warm-up of the unwinder. The handler itself only calls
// backtrace, backtrace_symbols_fd, openat, write, fsync and raise.
class CrashHandler {
public:
    CrashHandler() = delete;

    static constexpr int breadcrumbCapacity = 32;
    static constexpr const char* reportSuffix = ".crash";

    // Installs the handler; a later call does nothing. Reports go to `folder` (made 0700), each one
    // 0600 file named after the program, its start time and its pid.
    static void install(const QString& folder, const QString& program, const QString& version);
    // Kept in a ring of the last 32, written into a report.
    static void addBreadcrumb(const QString& category, const QString& message);
    // <caches>/vistrel/CrashReports
    static QString defaultFolder();
};
