// The fake engine other tests drive a player with: what it writes down,
// when its calls complete, and that it falls silent once released.

#include "support/fake_media_engine.h"

#include <QSignalSpy>
#include <QTest>

using orvanta::media::MediaItem;
using orvanta::test::FakeMediaEngine;

// Each test makes its own engine. Only the last one touches the shared engine factory, and it has
// to clear that again before it returns.
class TestFakeMediaEngine : public QObject
{
    Q_OBJECT

private slots:
    void recordsCallsInOrder();
    void manualCompletionResumesFromTheEventLoop();
    void autoCompletionFollowsCallOrder();
    void releaseCompletesPendingAndSilences();
    void engineMadeAheadGoesToTheNextPlayer();
};

// Neither task is awaited, yet both calls are in the list: a call is written down when it is made,
// not when it completes. An open adds one line for the address and one per header, in the order
// given. Calls made after release() are still recorded.
void TestFakeMediaEngine::recordsCallsInOrder()
{
    FakeMediaEngine engine;
    engine.setAutoComplete(true);
    auto stopping = engine.stop();
    auto opening = engine.open(MediaItem{QStringLiteral("http://h/a.mp4?x=1"),
                                         {{QStringLiteral("User-Agent"), QStringLiteral("UA")},
                                          {QStringLiteral("Referer"), QStringLiteral("http://h/a.mp4")}}});
    engine.seek(4);
    engine.seek(2.5);
    engine.togglePause();
    engine.pause();
    engine.setVolume(80);
    engine.setMuted(true);
    engine.release();
    engine.seek(1);
    QCOMPARE(engine.calls(),
             (QStringList{"stop", "open http://h/a.mp4?x=1", "header User-Agent: UA",
                          "header Referer: http://h/a.mp4", "seek 4", "seek 2.5", "togglePause", "pause",
                          "volume 80", "muted true", "release", "seek 1"}));
    QCOMPARE(engine.volume(), 80);
    QVERIFY(engine.muted());
}

void TestFakeMediaEngine::manualCompletionResumesFromTheEventLoop()
{
    FakeMediaEngine engine;
    QStringList order;
    // The coroutine reaches engine and order through this lambda object, so the lambda has to stay
    // alive until the coroutine is done. Calling it as a temporary would leave the resumed body
    // with dangling captures.
    auto play = [&]() -> QCoro::Task<> {
        co_await engine.stop();
        order << "stopped";
        MediaItem item{QStringLiteral("u"), {}};
        order << "opened:" + co_await engine.open(std::move(item));
    };
    // The body runs at once up to its first co_await, which is why a stop is already pending on
    // the next line.
    auto running = play();
    QCOMPARE(engine.pendingStops(), 1);
    QVERIFY(!engine.completeOpen()); // nothing to open yet
    QVERIFY(engine.completeStop());
    QVERIFY2(order.isEmpty(), "resumed inside completeStop()");
    QTRY_COMPARE(order, QStringList{"stopped"});
    QCOMPARE(engine.pendingOpens(), 1);
    // The text handed to completeOpen() becomes the result of the awaited open().
    QVERIFY(engine.completeOpen(QStringLiteral("boom")));
    QTRY_COMPARE(order, (QStringList{"stopped", "opened:boom"}));
}

void TestFakeMediaEngine::autoCompletionFollowsCallOrder()
{
    FakeMediaEngine engine;
    engine.setAutoComplete(true);
    engine.setAutoOpenError(QStringLiteral("no"));
    QStringList order;
    auto first = [&]() -> QCoro::Task<> {
        co_await engine.stop();
        order << "stop 1";
    };
    auto second = [&]() -> QCoro::Task<> {
        MediaItem item{QStringLiteral("u"), {}};
        order << "open 2: " + co_await engine.open(std::move(item));
    };
    auto a = first();
    auto b = second();
    // Even with automatic completion nothing resumes inside the call itself; both results arrive
    // once the event loop turns, in the order in which the calls were made.
    QVERIFY(order.isEmpty());
    QTRY_COMPARE(order, (QStringList{"stop 1", "open 2: no"}));
    QCOMPARE(engine.pendingStops() + engine.pendingOpens(), 0);
}

void TestFakeMediaEngine::releaseCompletesPendingAndSilences()
{
    FakeMediaEngine engine;
    QSignalSpy positions(&engine, &FakeMediaEngine::positionChanged);
    QSignalSpy buffering(&engine, &FakeMediaEngine::bufferingChanged);
    QSignalSpy errors(&engine, &FakeMediaEngine::errorOccurred);
    engine.setPosition(3);
    engine.setPosition(3);
    engine.setBuffering(true);
    engine.setBuffering(true);
    QCOMPARE(positions.count(), 2); // every position counts
    QCOMPARE(buffering.count(), 1); // flags only on change

    // A starting value that open() does not return here, so the later check proves that the
    // coroutine really resumed.
    QString opened = QStringLiteral("pending");
    auto open = [&]() -> QCoro::Task<> {
        MediaItem item{QStringLiteral("u"), {}};
        opened = co_await engine.open(std::move(item));
    };
    auto running = open();
    // Releasing must finish an open that is still waiting, or the coroutine awaiting it would hang
    // for good.
    engine.release();
    QTRY_COMPARE(opened, QStringLiteral("released"));
    // After release the engine emits nothing more: the position count stays at 2 and the error
    // signal is not seen.
    engine.setPosition(4);
    engine.notifyError(QStringLiteral("late"));
    QCOMPARE(positions.count(), 2);
    QCOMPARE(errors.count(), 0);
    QVERIFY(engine.isReleased());
}

// One engine is made ahead, only while no player holds one, and the next
// player takes it; a new factory drops it.
void TestFakeMediaEngine::engineMadeAheadGoesToTheNextPlayer()
{
    int made = 0;
    orvanta::media::setEngineFactory([&made] {
        ++made;
        return std::make_unique<FakeMediaEngine>();
    });
    orvanta::media::prepareEngine();
    // The second call finds an engine already waiting and makes none, so the count stays at 1.
    orvanta::media::prepareEngine();
    QCOMPARE(made, 1);
    std::unique_ptr<orvanta::media::MediaEngine> player = orvanta::media::createEngine();
    QVERIFY(player);
    QCOMPARE(made, 1);
    // The player still holds its engine, so no spare is made; once the player is reset, the same
    // call makes the second one.
    orvanta::media::prepareEngine();
    QCOMPARE(made, 1);
    player.reset();
    orvanta::media::prepareEngine();
    QCOMPARE(made, 2);

    int madeLater = 0;
    // The spare from the old factory is still waiting here. createEngine() has to pass it over and
    // call the new factory, which madeLater shows.
    orvanta::media::setEngineFactory([&madeLater] {
        ++madeLater;
        return std::make_unique<FakeMediaEngine>();
    });
    player = orvanta::media::createEngine();
    QCOMPARE(madeLater, 1);
    player.reset();
    // The factory holds a reference to madeLater, a local of this function, so it must not stay
    // installed after the return.
    orvanta::media::setEngineFactory({});
}

QTEST_GUILESS_MAIN(TestFakeMediaEngine)
#include "tst_fake_media_engine.moc"
