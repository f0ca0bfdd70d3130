#pragma once

#include <QLoggingCategory>
#include <QString>

// What the program notes for its developers, beside the console lines it
// promises: off unless a category is switched on, for example
//   QT_LOGGING_RULES="orvanta.startup.info=true"   or   "orvanta.*.info=true"
namespace orvanta::log {

// Start-up: libmpv's load, the graphics API, the first frame.
Q_DECLARE_LOGGING_CATEGORY(startup)
// The player: first video frame, where playback resumed.
Q_DECLARE_LOGGING_CATEGORY(player)
// The browse screen: when its home rows are shown.
Q_DECLARE_LOGGING_CATEGORY(browse)
// The preferences store: a file saved again after a failure.
Q_DECLARE_LOGGING_CATEGORY(store)
// The version check: which newer version the catalogue announces.
Q_DECLARE_LOGGING_CATEGORY(update)

// Writes text as a console line when the category's notes are switched on.
void note(const QLoggingCategory &category, const QString &text);

} // namespace orvanta::log
