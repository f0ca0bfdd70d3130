#pragma once

#include <QObject>

#include <functional>

namespace orvanta {

// Screens begin their work once start-up has shown the window: a program
// that ends before that (no libmpv) has asked nothing of the catalogue. Open
// unless start-up closes it, so tests that load screens need not know it.
class StartGate
{
public:
    static void close();
    static void open();
    // Runs now when open, else when it opens, unless context is gone by then.
    static void whenOpen(QObject *context, std::function<void()> work);
};

} // namespace orvanta
