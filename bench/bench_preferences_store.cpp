// What a write costs the UI thread and the disk with a long-used store:
// 10,000 progress keys and a full watch history.
#include "store/persisted_keys.h"
#include "store/preferences_store.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#ifdef Q_OS_UNIX
#include <time.h>
#endif

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

using namespace orvanta;
using namespace orvanta::store;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int kProgressKeys = 10000;

template <typename T>
T run(QCoro::Task<T> task)
{
    QEventLoop loop;
    std::optional<T> result;
    auto wrapper = [&]() -> QCoro::Task<> {
        result = co_await task;
        loop.quit();
    };
    auto running = wrapper();
    if (!result)
        loop.exec();
    return *result;
}

Record titleRecord(int id)
{
    Record video;
    video["vod_id"] = id;
    video["vod_name"] = "某部很长的电视剧名称 第二季";
    video["vod_pic"] = "https://img.example.com/upload/vod/20240101-1/0123456789abcdef0123456789abcdef.jpg";
    video["vod_remarks"] = "更新至第36集";
    return video;
}

// A fresh folder with a store as a long-time user has it, loaded and idle.
struct SeededStore
{
    QTemporaryDir dir;
    PreferencesStore *store = nullptr;

    SeededStore()
    {
        PreferencesStore::closeShared();
        PreferencesStore::setFolder(dir.path());
        store = run(PreferencesStore::open());
        for (int i = 0; i < kProgressKeys; ++i)
            store->writeInt(progressKey(QString::number(100000 + i), i % 3, i % 40), 5 * (i % 700));
        for (int i = 0; i < kWatchHistoryLimit; ++i) {
            PlaybackSnapshot moment;
            moment.positionSeconds = 600;
            moment.durationSeconds = 2700;
            moment.episodeName = QStringLiteral("第%1集").arg(i + 1);
            saveWatchHistory(titleRecord(100000 + i), moment);
        }
        // Start every measurement from a closed and reloaded store.
        PreferencesStore::closeShared();
        store = run(PreferencesStore::open());
    }
    ~SeededStore()
    {
        PreferencesStore::closeShared();
        PreferencesStore::setFolder({});
    }
};

// CPU time of the calling thread, so that time the scheduler gave to other
// processes is not charged to a call. Wall time where there is no such clock.
double threadMicros()
{
#ifdef Q_OS_UNIX
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e6 + double(now.tv_nsec) / 1e3;
#else
    return std::chrono::duration<double, std::micro>(Clock::now().time_since_epoch()).count();
#endif
}

double percentile(std::vector<double> values, double p)
{
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, size_t(p * double(values.size())))];
}

// 60 progress writes a second for 30 seconds, as fast position reports would
// give, each dropped without waiting as the player does.
void BM_ProgressWriteStorm(benchmark::State &state)
{
    const int seconds = int(state.range(0));
    const int total = 60 * seconds;
    SeededStore seeded;
    PreferencesStore *store = seeded.store;
    const QString key = progressKey(QStringLiteral("100042"), 0, 3);
    std::vector<double> callMicros;
    std::vector<double> callCpuMicros;
    callMicros.reserve(size_t(total));
    callCpuMicros.reserve(size_t(total));

    for (auto _ : state) {
        const auto before = store->diskStats();
        QEventLoop loop;
        QElapsedTimer elapsed;
        elapsed.start();
        int sent = 0;
        std::function<void()> tick = [&] {
            const auto t0 = Clock::now();
            const double cpu0 = threadMicros();
            store->writeInt(key, 10 + sent / 12);
            callCpuMicros.push_back(threadMicros() - cpu0);
            callMicros.push_back(std::chrono::duration<double, std::micro>(Clock::now() - t0).count());
            if (++sent == total) {
                loop.quit();
                return;
            }
            const qint64 due = qint64(sent) * 1000 / 60;
            QTimer::singleShot(std::max<qint64>(0, due - elapsed.elapsed()), Qt::PreciseTimer, &loop, tick);
        };
        QTimer::singleShot(0, Qt::PreciseTimer, &loop, tick);
        loop.exec();
        run(store->writeInt(key, 10 + sent / 12)); // waits until everything before it is on disk
        const auto after = store->diskStats();
        state.counters["disk_writes"] = double(after.writes - before.writes);
        state.counters["MB_written"] = double(after.bytes - before.bytes) / 1e6;
        state.counters["file_KB"] = double(after.bytes - before.bytes) / double(after.writes - before.writes) / 1e3;
    }
    state.counters["calls"] = double(callMicros.size());
    state.counters["call_us_median"] = percentile(callMicros, 0.5);
    state.counters["call_us_p99"] = percentile(callMicros, 0.99);
    state.counters["call_us_max"] = percentile(callMicros, 1.0);
    state.counters["call_cpu_us_median"] = percentile(callCpuMicros, 0.5);
    state.counters["call_cpu_us_p99"] = percentile(callCpuMicros, 0.99);
    state.counters["call_cpu_us_max"] = percentile(callCpuMicros, 1.0);
}
BENCHMARK(BM_ProgressWriteStorm)->Arg(30)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

// The UI-thread cost of one write call alone, back to back.
void BM_WriteCall(benchmark::State &state)
{
    SeededStore seeded;
    PreferencesStore *store = seeded.store;
    const QString key = progressKey(QStringLiteral("100042"), 0, 3);
    qint64 value = 0;
    for (auto _ : state) {
        store->writeInt(key, ++value);
        if (value % 256 == 0) {
            state.PauseTiming();
            QCoreApplication::processEvents(); // deliver completions as the UI loop would
            state.ResumeTiming();
        }
    }
    state.counters["disk_writes"] = double(store->diskStats().writes);
}
BENCHMARK(BM_WriteCall)->Unit(benchmark::kMicrosecond);

// A watch-history save decodes and re-encodes the 50 records on the UI thread.
void BM_SaveWatchHistoryCall(benchmark::State &state)
{
    SeededStore seeded;
    PlaybackSnapshot moment;
    moment.positionSeconds = 65;
    moment.durationSeconds = 2700;
    moment.episodeName = QStringLiteral("第4集");
    int i = 0;
    for (auto _ : state) {
        saveWatchHistory(titleRecord(100000 + (i++ % 60)), moment);
        if (i % 64 == 0) {
            state.PauseTiming();
            QCoreApplication::processEvents();
            state.ResumeTiming();
        }
    }
}
BENCHMARK(BM_SaveWatchHistoryCall)->Unit(benchmark::kMicrosecond);

// The first open reads and parses the file on the writer thread.
void BM_OpenLoadedStore(benchmark::State &state)
{
    SeededStore seeded;
    for (auto _ : state) {
        PreferencesStore::closeShared();
        benchmark::DoNotOptimize(run(PreferencesStore::open()));
    }
}
BENCHMARK(BM_OpenLoadedStore)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
