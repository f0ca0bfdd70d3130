#include "platform.h"

#include <windows.h>

namespace orvanta::platform {

namespace {

class ExecutionStateWakeLock final : public WakeLock
{
public:
    void setKeepAwake(bool keepAwake) override
    {
        SetThreadExecutionState(keepAwake ? (ES_CONTINUOUS | ES_DISPLAY_REQUIRED | ES_SYSTEM_REQUIRED)
                                          : ES_CONTINUOUS);
    }
};

} // namespace

std::unique_ptr<WakeLock> makeWakeLock()
{
    return std::make_unique<ExecutionStateWakeLock>();
}

} // namespace orvanta::platform
