/*
 * Delivers the navigator's notices to an item's attached hooks as signals, and reports for back
 * and key events whether a handler accepted.
 */
#include "screen_events.h"

#include <QtQml/qqml.h>

namespace orvanta {

ScreenEvents *ScreenEvents::of(QObject *item)
{
    // The false argument looks the hooks up without creating them, so an item that declares none
    // gives null.
    return item ? qobject_cast<ScreenEvents *>(qmlAttachedPropertiesObject<ScreenEvents>(item, false)) : nullptr;
}

bool ScreenEvents::sendBack(QObject *item)
{
    ScreenEvents *events = of(item);
    if (!events)
        return false;
    // The event lives only for this call: a handler has to accept during the emit and must not
    // keep the pointer.
    ScreenEvent event;
    emit events->backRequested(&event);
    return event.accepted();
}

bool ScreenEvents::sendKey(QObject *item, int key, int modifiers)
{
    ScreenEvents *events = of(item);
    if (!events)
        return false;
    ScreenEvent event(key, modifiers);
    emit events->keyPressed(&event);
    return event.accepted();
}

void ScreenEvents::sendReturn(QObject *item)
{
    if (ScreenEvents *events = of(item))
        emit events->returnedTo();
}

void ScreenEvents::sendLeaving(QObject *item)
{
    if (ScreenEvents *events = of(item))
        emit events->leaving();
}

} // namespace orvanta
