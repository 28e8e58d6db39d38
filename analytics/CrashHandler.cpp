/*
 * Writes a text report when the process dies of a fatal signal. install() does the costly work in
 * advance: it opens the report folder, forms the file name and header, and sets up a separate
 * signal stack. addBreadcrumb() keeps recent lines in a ring of fixed slots. The handler then only
 * copies these buffers, adds the signal and the stack frames, and raises the signal again so that
 * the process still ends by it. All of them share one global structure.
 */
#include "CrashHandler.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QStandardPaths>
#include <array>
#include <atomic>
#include <csignal>
#include <cstring>
#include <execinfo.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int fatalSignals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT, SIGTRAP};
constexpr size_t breadcrumbLength = 256;
constexpr size_t alternateStackSize = 256 * 1024;
constexpr int maximumFrames = 128;

// Whatever the handler reads is held here in fixed buffers, so it needs no Qt call or allocation
// to reach it.
struct Prepared {
    bool installed = false;
    int folder = -1;
    char fileName[128] = {};
    char header[1024] = {};
    // Stays within the buffer, as install() cuts the header to 1023 bytes.
    size_t headerLength = 0;
    std::array<std::array<char, breadcrumbLength>, CrashHandler::breadcrumbCapacity> breadcrumbs{};
    std::atomic<unsigned> breadcrumbCount{0};
};

Prepared prepared;

// Own loops instead of the C library's: the handler calls nothing it does not have to.
size_t textLength(const char* text, size_t limit = SIZE_MAX)
{
    size_t length = 0;
    while (length < limit && text[length] != '\0') {
        ++length;
    }
    return length;
}

// write() may take only part of the data, so the loop goes on from where it stopped. On failure
// the rest is given up, as a crashing process has nobody to report to.
void writeAll(int fd, const char* data, size_t length)
{
    while (length > 0) {
        const ssize_t written = ::write(fd, data, length);
        if (written <= 0) {
            return;
        }
        data += written;
        length -= size_t(written);
    }
}

void writeText(int fd, const char* text)
{
    writeAll(fd, text, textLength(text));
}

// Digits are filled in from the end of the buffer: -42 puts '2' at 23, '4' at 22 and '-' at 21,
// then writes 3 bytes. Negating as unsigned keeps the smallest long from overflowing, and the do
// loop makes zero print one digit.
void writeNumber(int fd, long value)
{
    char digits[24];
    size_t position = sizeof digits;
    const bool negative = value < 0;
    unsigned long magnitude =
        negative ? 0UL - static_cast<unsigned long>(value) : static_cast<unsigned long>(value);
    do {
        digits[--position] = char('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    if (negative) {
        digits[--position] = '-';
    }
    writeAll(fd, digits + position, sizeof digits - position);
}

const char* signalName(int signal)
{
    switch (signal) {
    case SIGSEGV:
        return "SIGSEGV";
    case SIGBUS:
        return "SIGBUS";
    case SIGILL:
        return "SIGILL";
    case SIGFPE:
        return "SIGFPE";
    case SIGABRT:
        return "SIGABRT";
    case SIGTRAP:
        return "SIGTRAP";
    default:
        return "signal";
    }
}

void handleFatalSignal(int signal, siginfo_t* info, void*)
{
    // The name is relative to the folder opened by install(), so no path is built here. O_EXCL
    // refuses an existing file: if a second fatal signal arrives, the first report is kept and the
    // signal is just raised again.
    const int fd = ::openat(prepared.folder, prepared.fileName,
                            O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd >= 0) {
        writeAll(fd, prepared.header, prepared.headerLength);
        writeText(fd, "signal: ");
        writeNumber(fd, signal);
        writeText(fd, " ");
        writeText(fd, signalName(signal));
        writeText(fd, "\ncode: ");
        writeNumber(fd, info ? info->si_code : 0);
        writeText(fd, "\nbreadcrumbs:\n");
        const unsigned count = prepared.breadcrumbCount.load(std::memory_order_acquire);
        // The count keeps growing past the capacity, so the oldest line kept is count minus
        // capacity. Were the capacity 4 and the count 6, indexes 2 to 5 would read slots 2, 3, 0
        // and 1, oldest first.
        const unsigned first =
            count > CrashHandler::breadcrumbCapacity ? count - CrashHandler::breadcrumbCapacity : 0;
        for (unsigned index = first; index < count; ++index) {
            const auto& line = prepared.breadcrumbs[index % CrashHandler::breadcrumbCapacity];
            writeAll(fd, line.data(), textLength(line.data(), line.size()));
            writeText(fd, "\n");
        }
        writeText(fd, "frames:\n");
        // A local array, since the heap may be damaged or locked at this point; deeper stacks are
        // cut at 128 frames.
        void* frames[maximumFrames];
        const int frameCount = ::backtrace(frames, maximumFrames);
        ::backtrace_symbols_fd(frames, frameCount, fd);
        // A report lacking this line was cut short.
        writeText(fd, "end of report\n");
        ::fsync(fd);
    }
    // SA_RESETHAND has put the default action back; the signal is delivered again on return.
    ::raise(signal);
}

} // namespace

void CrashHandler::install(const QString& folder, const QString& program, const QString& version)
{
    // Only a completed installation counts, so a call that failed to open the folder can be
    // repeated.
    if (prepared.installed) {
        return;
    }
    QDir().mkpath(folder);
    ::chmod(QFile::encodeName(folder).constData(), 0700);
    // Kept open for the life of the process, because the handler creates its file through it.
    prepared.folder = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (prepared.folder < 0) {
        return;
    }
    const QDateTime started = QDateTime::currentDateTimeUtc();
    QString safeProgram = program;
    // Replacing the slash among others keeps the name a single path component: "My App/x" becomes
    // "My_App_x".
    safeProgram.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9._-]")), QStringLiteral("_"));
    const QByteArray fileName = QStringLiteral("%1-%2-%3%4")
                                    .arg(safeProgram)
                                    .arg(started.toMSecsSinceEpoch())
                                    .arg(::getpid())
                                    .arg(QLatin1String(reportSuffix))
                                    .toUtf8()
                                    .left(sizeof prepared.fileName - 1);
    // The copy is at most 127 bytes into a zeroed buffer of 128, so the terminating zero that
    // openat() needs remains.
    std::memcpy(prepared.fileName, fileName.constData(), size_t(fileName.size()));
    const QByteArray header = QStringLiteral("program: %1\nversion: %2\npid: %3\nstarted: %4\n")
                                  .arg(program, version)
                                  .arg(::getpid())
                                  .arg(started.toString(Qt::ISODateWithMs))
                                  .toUtf8()
                                  .left(sizeof prepared.header - 1);
    std::memcpy(prepared.header, header.constData(), size_t(header.size()));
    prepared.headerLength = size_t(header.size());

    // The first backtrace() loads the unwinder, which allocates; it must not happen in the handler.
    void* warmUp[4];
    ::backtrace(warmUp, 4);

    // With a stack of its own the handler can run even after a stack overflow. The memory is never
    // freed, because the system keeps using it; sigaltstack() covers only the thread that calls
    // install().
    static char* const alternateStack = new char[alternateStackSize];
    stack_t stack{};
    stack.ss_sp = alternateStack;
    stack.ss_size = alternateStackSize;
    ::sigaltstack(&stack, nullptr);

    struct sigaction action {};
    action.sa_sigaction = handleFatalSignal;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_RESETHAND;
    sigemptyset(&action.sa_mask);
    // Handlers go in last, once everything they read is ready.
    for (int signal : fatalSignals) {
        ::sigaction(signal, &action, nullptr);
    }
    prepared.installed = true;
}

void CrashHandler::addBreadcrumb(const QString& category, const QString& message)
{
    QString text = category + QStringLiteral(": ") + message;
    // The report gives each breadcrumb one line, so line feeds inside it become spaces.
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    const QByteArray line = text.toUtf8().left(breadcrumbLength - 1);
    // Reading and storing the count are separate steps, which relies on one thread adding at a
    // time.
    const unsigned index = prepared.breadcrumbCount.load(std::memory_order_relaxed);
    auto& slot = prepared.breadcrumbs[index % breadcrumbCapacity];
    slot.fill('\0');
    std::memcpy(slot.data(), line.constData(), size_t(line.size()));
    // Stored after the slot is filled; with the handler's acquire load, a newly counted line is
    // seen complete.
    prepared.breadcrumbCount.store(index + 1, std::memory_order_release);
}

QString CrashHandler::defaultFolder()
{
    // The generic cache location does not depend on the application's name, so programs of one
    // user share this folder; the file names start with the program to tell reports apart.
    return QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) +
           QStringLiteral("/vistrel/CrashReports");
}
