#include "platform.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace orvanta::platform {

void settleHeap()
{
#if defined(__GLIBC__)
    // A fixed threshold also ends glibc's raising it after each large free,
    // which is what leaves freed pictures in the heap.
    mallopt(M_MMAP_THRESHOLD, 256 * 1024);
    malloc_trim(0);
#endif
}

} // namespace orvanta::platform
