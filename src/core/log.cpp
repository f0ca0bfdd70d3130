#include "log.h"

#include "console.h"

namespace orvanta::log {

// Warnings and worse would be on; these categories only ever note.
Q_LOGGING_CATEGORY(startup, "orvanta.startup", QtWarningMsg)
Q_LOGGING_CATEGORY(player, "orvanta.player", QtWarningMsg)
Q_LOGGING_CATEGORY(browse, "orvanta.browse", QtWarningMsg)
Q_LOGGING_CATEGORY(store, "orvanta.store", QtWarningMsg)
Q_LOGGING_CATEGORY(update, "orvanta.update", QtWarningMsg)

void note(const QLoggingCategory &category, const QString &text)
{
    // The same line as a promised one, so that scripts read both alike.
    if (category.isInfoEnabled())
        console::line(text);
}

} // namespace orvanta::log
