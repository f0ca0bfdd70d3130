#include "log.h"

#include "console.h"

namespace orvanta::log {

namespace {
// Warnings and worse would be on; these categories only ever note.
Q_LOGGING_CATEGORY(startupCategory, "orvanta.startup", QtWarningMsg)
Q_LOGGING_CATEGORY(playerCategory, "orvanta.player", QtWarningMsg)
Q_LOGGING_CATEGORY(browseCategory, "orvanta.browse", QtWarningMsg)
Q_LOGGING_CATEGORY(storeCategory, "orvanta.store", QtWarningMsg)
Q_LOGGING_CATEGORY(updateCategory, "orvanta.update", QtWarningMsg)
} // namespace

const QLoggingCategory &startup()
{
    return startupCategory();
}

const QLoggingCategory &player()
{
    return playerCategory();
}

const QLoggingCategory &browse()
{
    return browseCategory();
}

const QLoggingCategory &store()
{
    return storeCategory();
}

const QLoggingCategory &update()
{
    return updateCategory();
}

void note(const QLoggingCategory &category, const QString &text)
{
    // The same line as a promised one, so that scripts read both alike.
    if (category.isInfoEnabled())
        console::line(text);
}

} // namespace orvanta::log
