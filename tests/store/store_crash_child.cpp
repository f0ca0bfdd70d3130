// Writes to the preferences store in a loop until it is killed; the crash test
// reads its "start N" / "done N" lines to know what each write promised.
#include "core/console.h"
#include "store/preferences_store.h"

#include <QCoreApplication>
#include <QTimer>

#include <chrono>

using namespace orvanta;
using namespace orvanta::store;

namespace {

// Enough other keys that each disk write takes a while, as a long-used store does.
constexpr int kBallast = 3000;

QString ballastKey(qint64 n)
{
    return QStringLiteral("progress_ballast_%1").arg(n % kBallast);
}

QCoro::Task<> writeForever()
{
    PreferencesStore *store = co_await PreferencesStore::open();
    store->setMinimumWriteInterval(std::chrono::milliseconds(0));
    const QString counterKey = QStringLiteral("crash_counter");
    const qint64 start = store->readInt(counterKey).value_or(0);
    if (!store->readInt(ballastKey(kBallast - 1))) { // a kill may have saved only part of it
        for (int k = 0; k < kBallast; ++k)
            store->writeInt(ballastKey(k), k);
    }
    console::line(QStringLiteral("ready %1").arg(start));
    for (qint64 i = start + 1;; ++i) {
        store->writeInt(ballastKey(i), i);
        console::line(QStringLiteral("start %1").arg(i));
        const bool ok = co_await store->writeInt(counterKey, i);
        if (!ok) {
            console::line(QStringLiteral("failed %1").arg(i));
            QCoreApplication::exit(1);
            co_return;
        }
        console::line(QStringLiteral("done %1").arg(i));
    }
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 2)
        return 2;
    PreferencesStore::setFolder(QString::fromLocal8Bit(argv[1]));
    std::optional<QCoro::Task<>> running;
    QTimer::singleShot(0, &app, [&running] { running.emplace(writeForever()); });
    return app.exec();
}
