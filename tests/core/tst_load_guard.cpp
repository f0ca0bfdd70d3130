#include "core/load_guard.h"

#include <QTest>

#include <memory>

using namespace orvanta;

class TestLoadGuard : public QObject
{
    Q_OBJECT

private slots:
    void onlyTheNewestTicketIsCurrent()
    {
        LoadGuard guard;
        const LoadGuard::Ticket first = guard.begin();
        QVERIFY(first);
        const LoadGuard::Ticket second = guard.begin();
        QVERIFY(!first);
        QVERIFY(second);
        // A copy taken into a coroutine frame follows the original.
        const LoadGuard::Ticket copy = second;
        guard.dropAll();
        QVERIFY(!second);
        QVERIFY(!copy);
        QVERIFY(guard.begin());
        QVERIFY(!LoadGuard::Ticket());
    }

    void guardsCountApart()
    {
        LoadGuard startups;
        LoadGuard content;
        const LoadGuard::Ticket startup = startups.begin();
        const LoadGuard::Ticket section = content.begin();
        content.begin();
        QVERIFY(startup);
        QVERIFY(!section);
    }

    // The owner (and its guard) goes while a load is out: the ticket says
    // so without touching freed memory (the asan preset checks that part).
    void aTicketOutlivesItsGuard()
    {
        auto guard = std::make_unique<LoadGuard>();
        const LoadGuard::Ticket ticket = guard->begin();
        guard.reset();
        QVERIFY(!ticket);
    }
};

QTEST_GUILESS_MAIN(TestLoadGuard)
#include "tst_load_guard.moc"
