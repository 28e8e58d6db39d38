#include "MediaHeapPolicy.h"

// Any C library header says which library it is; without one __GLIBC__ is never defined here.
#include <cstdlib>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

void MediaHeapPolicy::apply()
{
#if defined(__GLIBC__)
    mallopt(M_ARENA_MAX, 4);
    mallopt(M_MMAP_THRESHOLD, 1024 * 1024);
#endif
}
