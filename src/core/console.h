#pragma once

#include <QString>

#include <functional>

namespace orvanta::console {

// Writes one line of UTF-8 to standard output and flushes it at once, so the
// line order survives a crash and interleaves correctly with child processes.
void line(const QString &text);

// Tests capture console lines; the sink sees every line before it is printed.
using Sink = std::function<void(const QString &)>;
void setSink(Sink sink);

// Makes the Windows console show UTF-8; a no-op elsewhere.
void prepareConsole();

} // namespace orvanta::console
