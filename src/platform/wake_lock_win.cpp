#include "platform.h"

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

namespace orvanta::platform {

namespace {

// The execution state belongs to the thread that sets it; the player always
// calls from the UI thread, which lives as long as the program.
class ExecutionStateWakeLock final : public WakeLock
{
public:
    ~ExecutionStateWakeLock() override
    {
        if (m_held)
            SetThreadExecutionState(ES_CONTINUOUS);
    }

    void setKeepAwake(bool keepAwake) override
    {
        if (keepAwake == m_held)
            return;
        const EXECUTION_STATE state =
            keepAwake ? (ES_CONTINUOUS | ES_DISPLAY_REQUIRED | ES_SYSTEM_REQUIRED) : ES_CONTINUOUS;
        // Returns 0 on failure; the request then stays as it was.
        if (SetThreadExecutionState(state) != 0)
            m_held = keepAwake;
    }

private:
    bool m_held = false;
};

} // namespace

std::unique_ptr<WakeLock> makeWakeLock()
{
    return std::make_unique<ExecutionStateWakeLock>();
}

} // namespace orvanta::platform
