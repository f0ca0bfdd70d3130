#include "platform.h"

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

namespace orvanta::platform {

void settleHeap()
{
    // The process heap gives large blocks back by itself; only the free
    // space start-up left behind is handed back.
    HeapCompact(GetProcessHeap(), 0);
}

} // namespace orvanta::platform
