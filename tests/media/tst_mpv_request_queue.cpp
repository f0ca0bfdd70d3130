#include "media/mpv_request_queue.h"

#include <QTest>

using orvanta::media::Completion;
using orvanta::media::MpvRequest;
using orvanta::media::MpvRequestQueue;
using Kind = MpvRequest::Kind;

namespace {

QString name(Kind kind)
{
    switch (kind) {
    case Kind::Stop:
        return QStringLiteral("stop");
    case Kind::Headers:
        return QStringLiteral("headers");
    case Kind::Unpause:
        return QStringLiteral("unpause");
    case Kind::Load:
        return QStringLiteral("load");
    case Kind::Seek:
        return QStringLiteral("seek");
    default:
        return QStringLiteral("other");
    }
}

// A queue whose "mpv" writes down what it was sent and what was finished.
struct Rig
{
    QStringList log;
    QList<Kind> refuse;
    quint64 lastSent = 0;
    MpvRequestQueue queue{[this](const MpvRequest &r) {
                              log << "send " + name(r.kind);
                              lastSent = r.id;
                              return !refuse.contains(r.kind);
                          },
                          [this](MpvRequest r, int error) {
                              log << QStringLiteral("done %1 %2").arg(name(r.kind)).arg(error);
                          }};
};

} // namespace

class TestMpvRequestQueue : public QObject
{
    Q_OBJECT

private slots:
    // One request at a time, in call order; each answer lets the next go.
    void oneAtATimeInOrder()
    {
        Rig rig;
        rig.queue.enqueue(MpvRequest::with(Kind::Seek));
        rig.queue.enqueue(MpvRequest::with(Kind::Load));
        QCOMPARE(rig.log, QStringList{"send seek"});
        rig.queue.answered(rig.lastSent + 1, 0); // not the one in flight
        QCOMPARE(rig.log, QStringList{"send seek"});
        rig.queue.answered(rig.lastSent, 0);
        QCOMPARE(rig.log, QStringList({"send seek", "done seek 0", "send load"}));
        rig.queue.answered(rig.lastSent, -13);
        QCOMPARE(rig.log.last(), QStringLiteral("done load -13"));
        QVERIFY(rig.queue.idle());
    }

    // The headers and the unpause go without waiting for their answers, the
    // load right behind them; each answer still finishes its own request.
    void settersDoNotHoldTheLoad()
    {
        Rig rig;
        const quint64 headers = rig.queue.enqueue(MpvRequest::with(Kind::Headers));
        const quint64 unpause = rig.queue.enqueue(MpvRequest::with(Kind::Unpause));
        const quint64 load = rig.queue.enqueue(MpvRequest::with(Kind::Load));
        rig.queue.enqueue(MpvRequest::with(Kind::Seek));
        QCOMPARE(rig.log, QStringList({"send headers", "send unpause", "send load"}));
        rig.queue.answered(unpause, 0);
        rig.queue.answered(headers, -4);
        QCOMPARE(rig.log.mid(3), QStringList({"done unpause 0", "done headers -4"}));
        QVERIFY(!rig.queue.idle());
        rig.queue.answered(load, 0);
        QCOMPARE(rig.log.mid(5), QStringList({"done load 0", "send seek"}));
    }

    // mpv refusing a request outright finishes it at once; the next goes.
    void refusedAtOnce()
    {
        Rig rig;
        rig.refuse = {Kind::Seek};
        rig.queue.enqueue(MpvRequest::with(Kind::Seek));
        rig.queue.enqueue(MpvRequest::with(Kind::Stop));
        QCOMPARE(rig.log, QStringList({"send seek", QStringLiteral("done seek %1").arg(MpvRequestQueue::kRefused),
                                       "send stop"}));
    }

    // A failed open takes its queued parts with it; clearing hands back
    // every completion still pending; a stopped queue sends nothing.
    void dropAndClear()
    {
        Rig rig;
        auto first = std::make_shared<Completion>();
        auto second = std::make_shared<Completion>();
        rig.queue.enqueue(MpvRequest::with(Kind::Seek));
        rig.queue.enqueue(MpvRequest::with(Kind::Headers, first, 1));
        rig.queue.enqueue(MpvRequest::with(Kind::Unpause, nullptr, 1));
        rig.queue.enqueue(MpvRequest::with(Kind::Load, first, 1));
        rig.queue.enqueue(MpvRequest::with(Kind::Stop, second));
        rig.queue.dropOpen(1);
        rig.queue.answered(rig.lastSent, 0);
        QCOMPARE(rig.log, QStringList({"send seek", "done seek 0", "send stop"}));
        const auto pending = rig.queue.clear();
        QCOMPARE(pending.size(), size_t(1));
        QCOMPARE(pending.front(), second);
        rig.queue.setStopped(true);
        rig.queue.enqueue(MpvRequest::with(Kind::Stop));
        QCOMPARE(rig.log.last(), QStringLiteral("send stop"));
        QCOMPARE(rig.log.size(), 3);
    }
};

QTEST_GUILESS_MAIN(TestMpvRequestQueue)
#include "tst_mpv_request_queue.moc"
