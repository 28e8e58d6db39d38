/* A crash back end for the tests: it appends every call it gets as one line to the file named by
 * $VISTREL_STAND_IN_BACKEND_LOG. $VISTREL_STAND_IN_BACKEND_ABI replaces its interface version. */
#include "CrashBackend.h"

#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>

/* Opens and closes the file for every line, so each call is on disk when it returns, can be read
   by another process at once, and survives a crash right after. With no variable set or a file
   that cannot be opened, the call is silently dropped. */
static void logLine(const char* format, ...)
{
    const char* path = getenv("VISTREL_STAND_IN_BACKEND_LOG");
    if (!path) {
        return;
    }
    FILE* file = fopen(path, "a");
    if (!file) {
        return;
    }
    va_list arguments;
    va_start(arguments, format);
    vfprintf(file, format, arguments);
    va_end(arguments);
    fputc('\n', file);
    fclose(file);
}

/* Passing a null pointer to %s is undefined behaviour, and user fields may be null. */
static const char* shown(const char* text)
{
    return text ? text : "(none)";
}

static void setOption(const char* key, const char* value)
{
    logLine("setOption %s=%s", key, value);
}

static void start(void)
{
    logLine("start");
}

static void captureError(const char* domain, long long code, const char* description)
{
    logLine("captureError %s %lld %s", domain, code, description);
}

static void captureMessage(const char* message)
{
    logLine("captureMessage %s", message);
}

static void addBreadcrumb(int level, const char* category, const char* message)
{
    logLine("addBreadcrumb %d %s %s", level, category, message);
}

static void setUser(const char* id, const char* email, const char* name)
{
    logLine("setUser %s %s %s", shown(id), shown(email), shown(name));
}

/* Logs the file's size in bytes, or -1 if it cannot be opened. The result is 1 only for a file
   with content, and 0 for an empty or unreadable one. */
static int captureCrashReport(const char* path)
{
    FILE* file = fopen(path, "r");
    long size = -1;
    if (file) {
        fseek(file, 0, SEEK_END);
        size = ftell(file);
        fclose(file);
    }
    logLine("captureCrashReport %ld", size);
    return size > 0;
}

/* Default visibility keeps this entry point exported even where the library is built with hidden
   symbols. */
__attribute__((visibility("default"))) const VistrelCrashBackendV1* vistrel_crash_backend_v1(void)
{
    /* Static, because the caller goes on using the pointer after this function has returned. */
    static VistrelCrashBackendV1 backend = {VISTREL_CRASH_BACKEND_ABI_VERSION,
                                            setOption,
                                            start,
                                            captureError,
                                            captureMessage,
                                            addBreadcrumb,
                                            setUser,
                                            captureCrashReport};
    const char* abi = getenv("VISTREL_STAND_IN_BACKEND_ABI");
    if (abi) {
        backend.abiVersion = atoi(abi);
    }
    return &backend;
}
