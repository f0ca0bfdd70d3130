#include "platform.h"

namespace orvanta::platform {

// Windows has no session bus; its accessibility needs no connection first.
std::future<void> connectSessionBus()
{
    std::promise<void> none;
    none.set_value();
    return none.get_future();
}

} // namespace orvanta::platform
