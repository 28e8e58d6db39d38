/* The crash-reporting back end: an optional shared library that the programs load at run time from
 * their bundle (Contents/Frameworks/libvistrel-crash-backend.so.1). Without it nothing leaves the
 * machine. Every text is UTF-8; a null text is "no value". */
#ifndef VISTREL_CRASH_BACKEND_H
#define VISTREL_CRASH_BACKEND_H

#ifdef __cplusplus
extern "C" {
#endif

#define VISTREL_CRASH_BACKEND_ABI_VERSION 1

typedef struct VistrelCrashBackendV1 {
    int abiVersion; /* VISTREL_CRASH_BACKEND_ABI_VERSION */
    /* Start settings, before start(): "dsn", "enableAppHangTracking", "tracesSampleRate",
     * "enableCaptureFailedRequests", "debug", "diagnosticLevel"; values as text ("false", "0.2"). */
    void (*setOption)(const char* key, const char* value);
    void (*start)(void);
    void (*captureError)(const char* domain, long long code, const char* description);
    void (*captureMessage)(const char* message);
    /* level: 2 is informational. */
    void (*addBreadcrumb)(int level, const char* category, const char* message);
    /* All three null: no current user. */
    void (*setUser)(const char* id, const char* email, const char* name);
    /* A crash report file of an earlier run; nonzero when the back end took it and it may go. */
    int (*captureCrashReport)(const char* path);
} VistrelCrashBackendV1;

typedef const VistrelCrashBackendV1* (*VistrelCrashBackendEntry)(void);

/* The one symbol a back end exports. */
const VistrelCrashBackendV1* vistrel_crash_backend_v1(void);

#ifdef __cplusplus
}
#endif

#endif
