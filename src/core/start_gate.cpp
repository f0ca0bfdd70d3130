/*
 * Keeps work in one process-wide queue while the gate is closed and runs it in arrival order on
 * opening; there is no lock.
 */
#include "start_gate.h"

#include <QPointer>

#include <utility>
#include <vector>

namespace orvanta {

namespace {

struct Waiting
{
    QPointer<QObject> context;
    std::function<void()> work;
};

struct Gate
{
    bool open = true;
    std::vector<Waiting> waiting;
};

Gate &gate()
{
    static Gate g;
    return g;
}

} // namespace

void StartGate::close()
{
    gate().open = false;
}

void StartGate::open()
{
    Gate &g = gate();
    g.open = true;
    // Opened and emptied first, so work that calls whenOpen() again runs at once.
    for (Waiting &w : std::exchange(g.waiting, {})) {
        if (w.context)
            w.work();
    }
}

void StartGate::whenOpen(QObject *context, std::function<void()> work)
{
    if (gate().open) {
        work();
        return;
    }
    gate().waiting.push_back({context, std::move(work)});
}

} // namespace orvanta
