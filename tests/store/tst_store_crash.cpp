// Kills a process that writes the preferences store at random moments and
// checks what the next run finds: the file always parses, holds a value that
// was written, and never less than a write had already reported as saved.
#include "core/json.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

using namespace orvanta;

namespace {

constexpr int kRounds = 200;
// Must match the child's value: the key check at the end of each round counts on this many members
// besides the counter.
constexpr int kBallast = 3000; // as in store_crash_child.cpp

// What one child reported before it was killed. A value of -1 means that no such line arrived,
// which differs from a reported 0.
struct ChildLines
{
    qint64 ready = -1;
    qint64 lastStarted = -1;
    qint64 lastDone = -1;
    QStringList failures;
};

// Lines without exactly two words are skipped, which covers the empty piece after the last
// newline. Taking the maximum means that a line cut short by the kill, such as "done 12" from
// "done 123", cannot lower an earlier 122.
ChildLines parseLines(const QByteArray &output)
{
    ChildLines lines;
    for (const QByteArray &line : output.split('\n')) {
        const QList<QByteArray> parts = line.trimmed().split(' ');
        if (parts.size() != 2)
            continue;
        const qint64 n = parts[1].toLongLong();
        if (parts[0] == "ready")
            lines.ready = n;
        else if (parts[0] == "start")
            lines.lastStarted = std::max(lines.lastStarted, n);
        else if (parts[0] == "done")
            lines.lastDone = std::max(lines.lastDone, n);
        else if (parts[0] == "failed")
            lines.failures << QString::fromUtf8(line);
    }
    return lines;
}

} // namespace

class TestStoreCrash : public QObject
{
    Q_OBJECT

private slots:
    // All rounds share one folder, so each child starts from what the previous kill left behind.
    void killedWriterLeavesAWholeFile()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString path = dir.filePath(QStringLiteral("preferences.json"));
        const quint32 seed = QRandomGenerator::system()->generate();
        QRandomGenerator random(seed);
        // Logged so that a failing run's sequence of delays can be repeated; the exact moment of
        // each kill still depends on the machine.
        qInfo("seed %u", seed);

        qint64 onDisk = 0; // the counter the file held after the previous kill
        int killedMidWrite = 0;
        for (int round = 0; round < kRounds; ++round) {
            const QString where = QStringLiteral("round %1, seed %2").arg(round).arg(seed);
            QProcess child;
            child.start(QStringLiteral(STORE_CRASH_CHILD), {dir.path()});
            QVERIFY2(child.waitForStarted(), qPrintable(where));

            QByteArray output;
            // Every eighth kill lands while the child is still starting or loading.
            if (round % 8 == 7) {
                // Waits 0 to 39 ms without looking for the ready line, which may therefore be
                // missing in these rounds.
                QThread::msleep(random.bounded(40));
            } else {
                // Output can arrive in pieces, so it is collected until the word appears. The wait
                // gives up after ten silent seconds or when the child exits.
                while (!output.contains("ready ") && child.waitForReadyRead(10000))
                    output += child.readAllStandardOutput();
                QVERIFY2(output.contains("ready "), qPrintable(where + QStringLiteral(": no ready line")));
                QThread::msleep(random.bounded(1, 40));
            }
            // The child cannot catch this, so it gets no chance to finish a save or tidy up.
            child.kill();
            QVERIFY(child.waitForFinished(10000));
            // Fetches what was still in the pipe; without it the last "done" could be missed and
            // the lower bound below would be too weak.
            output += child.readAllStandardOutput();
            const ChildLines lines = parseLines(output);
            QVERIFY2(lines.failures.isEmpty(), qPrintable(where + QLatin1Char(' ') + lines.failures.join(',')));
            // The counter the child loaded must be the one the previous round found in the file.
            if (lines.ready >= 0)
                QVERIFY2(lines.ready == onDisk, qPrintable(where + QStringLiteral(": loaded %1, file held %2")
                                                                       .arg(lines.ready)
                                                                       .arg(onDisk)));
            // A start without its done means that the kill fell between the two.
            if (lines.lastStarted > lines.lastDone)
                ++killedMidWrite;

            if (!QFileInfo::exists(path)) {
                // A missing file is acceptable only while no write has ever been confirmed.
                QVERIFY2(onDisk == 0 && lines.lastDone < 0, qPrintable(where + QStringLiteral(": file vanished")));
                continue;
            }
            QFile file(path);
            QVERIFY(file.open(QIODevice::ReadOnly));
            const QByteArray bytes = file.readAll();
            boost::system::error_code error;
            const json::value parsed = parseJson(std::string_view(bytes.constData(), size_t(bytes.size())), error);
            QVERIFY2(!error && parsed.is_object(), qPrintable(where + QStringLiteral(": the file does not parse")));
            const json::object &object = parsed.get_object();
            const json::value *counter = object.if_contains("orvanta.crash_counter");
            if (!counter) { // killed before the first write of the counter was done
                QVERIFY2(onDisk == 0 && lines.lastDone < 0, qPrintable(where + QStringLiteral(": counter lost")));
                continue;
            }
            QVERIFY2(counter->is_int64(), qPrintable(where + QStringLiteral(": counter is not an integer")));
            const qint64 value = counter->get_int64();
            // Every write confirmed as done is on disk; nothing beyond what was written.
            const qint64 lowest = std::max(onDisk, lines.lastDone);
            const qint64 highest = std::max(onDisk, lines.lastStarted);
            QVERIFY2(value >= lowest && value <= highest,
                     qPrintable(where + QStringLiteral(": file holds %1, expected %2..%3").arg(value).arg(lowest).arg(highest)));
            // The counter alone could survive a save that dropped other members, so the total is
            // checked too.
            QVERIFY2(object.size() >= size_t(kBallast) + 1, qPrintable(where + QStringLiteral(": keys lost")));
            onDisk = value;
        }
        // Checked once after all rounds, since a file moved aside by any child would still be in
        // the folder.
        QVERIFY(QDir(dir.path()).entryList({QStringLiteral("*.corrupt-*")}, QDir::Files).isEmpty());
        qInfo("%d kills, %d of them while a write was in flight; the counter reached %lld", kRounds, killedMidWrite,
              onDisk);
        // Without this, a run in which every round left through an early continue would pass.
        QVERIFY2(onDisk > 0, "the child never completed a write");
    }
};

QTEST_GUILESS_MAIN(TestStoreCrash)
#include "tst_store_crash.moc"
