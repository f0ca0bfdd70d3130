/*
 * Opens the bus through std::async, so discarding the returned future blocks until done.
 */
#include "platform.h"

#include <QDBusConnection>

namespace orvanta::platform {

std::future<void> connectSessionBus()
{
    return std::async(std::launch::async, [] { QDBusConnection::sessionBus(); });
}

} // namespace orvanta::platform
