#include "messages.h"

#include <QJSEngine>

namespace orvanta {

Messages *Messages::instance()
{
    static Messages *messages = new Messages;
    return messages;
}

Messages *Messages::create(QQmlEngine *, QJSEngine *)
{
    // One strip's voice for the whole run; no engine may delete it.
    QJSEngine::setObjectOwnership(instance(), QJSEngine::CppOwnership);
    return instance();
}

} // namespace orvanta
