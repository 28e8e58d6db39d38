#include "MediaHeapPolicy.h"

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
