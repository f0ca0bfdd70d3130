/*
 * Loads and saves preferences on one writer thread while the UI thread works on a copy in memory.
 * open() starts the writer, which loads the file and hands the contents back through the
 * mutex-guarded Channel; callers meanwhile suspend on a shared Opening. Later changes go through
 * commit(), which updates memory, queues an Op under a ticket and suspends. The writer saves a
 * whole batch at once and reports its last ticket; onWriterEvent(), posted to the UI thread,
 * settles the waiters that ticket covers, then resumes them. Resumed code may destroy the store,
 * so members must not be touched unchecked after a resume.
 */
#include "preferences_store.h"

#include "core/json.h"

#include <QCoreApplication>
#include <QDir>
#include <QPointer>
#include <QThread>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>

namespace orvanta::store {

namespace detail {

struct Op
{
    QString key;
    std::optional<Value> value; // none removes the key
};

struct Finished
{
    quint64 ticket; // every write up to this one is covered
    bool ok;
};

// What the UI thread and the writer share. Only the mutex-guarded members are
// touched by both; `owner` belongs to the UI thread alone.
struct Channel
{
    std::mutex mutex;
    std::condition_variable wake;
    std::vector<Op> ops;
    quint64 lastTicket = 0;
    bool stopping = false;
    std::chrono::milliseconds minInterval = PreferencesStore::kDefaultWriteInterval;
    std::vector<Finished> finished;
    std::optional<PreferencesFile::Contents> loaded;
    // True from the moment the writer posts an event for `finished` until onWriterEvent() takes
    // the list, so several saves in a row cost one event.
    bool eventPosted = false;
    bool writerIdle = false; // waiting for work: only then does a write need to wake it

    std::atomic<qint64> writes{0};
    std::atomic<qint64> bytes{0};
    std::atomic<qint64> failures{0};

    std::function<void()> notify; // posts onWriterEvent to the UI thread
    PreferencesStore *owner = nullptr;
};

struct Opening
{
    std::vector<std::coroutine_handle<>> waiters;
    bool done = false;
    PreferencesStore *store = nullptr;
    QString error;
};

} // namespace detail

using detail::Channel;
using detail::Value;

namespace {

PreferencesStore *s_shared = nullptr;
std::shared_ptr<detail::Opening> s_opening;
QString s_folder;

// The PreferencesFile lives on this thread's stack, so file work needs no lock. The thread ends
// after a failed load, or once `stopping` is set and no ops remain; ops queued before closing
// still get a save.
void runWriter(std::shared_ptr<Channel> channel, QString folder)
{
    PreferencesFile file(std::move(folder));
    PreferencesFile::Contents loaded = file.load();
    const bool ok = loaded.ok;
    {
        std::lock_guard lock(channel->mutex);
        channel->loaded = std::move(loaded);
    }
    channel->notify();
    if (!ok)
        return;

    using Clock = std::chrono::steady_clock;
    Clock::time_point lastWriteEnd{};
    std::unique_lock lock(channel->mutex);
    for (;;) {
        // Set under the mutex that commit() takes to queue its op, so an op is either seen by the
        // wait's condition or finds this flag true and sends a wake.
        channel->writerIdle = true;
        channel->wake.wait(lock, [&] { return channel->stopping || !channel->ops.empty(); });
        channel->writerIdle = false;
        if (channel->ops.empty())
            return;
        // Pacing: everything that arrives meanwhile joins this write. Closing skips the wait.
        channel->wake.wait_until(lock, lastWriteEnd + channel->minInterval, [&] { return channel->stopping; });
        // With the default 250 ms, a save ending at 1000 and an op arriving at 1040 give a
        // deadline of 1250; ops queued at 1100 and 1200 leave in the same swap.
        std::vector<detail::Op> ops;
        ops.swap(channel->ops);
        // Read under the same lock as the swap, so it names the last op of this batch. Read later,
        // it could cover a write that is not in the file yet and report it as saved.
        const quint64 ticket = channel->lastTicket;
        lock.unlock();

        for (const detail::Op &op : ops) {
            if (op.value)
                file.set(op.key, *op.value);
            else
                file.remove(op.key);
        }
        ops.clear();
        const std::optional<qint64> written = file.save();
        const bool saved = written.has_value();
        if (saved) {
            ++channel->writes;
            channel->bytes += *written;
        } else {
            ++channel->failures;
        }
        lastWriteEnd = Clock::now();

        lock.lock();
        channel->finished.push_back({ticket, saved});
        if (!channel->eventPosted) {
            channel->eventPosted = true;
            // Posting without the mutex does not hold up the UI thread. Ops queued in this gap are
            // not lost: the wait at the top tests `ops` before it sleeps.
            lock.unlock();
            channel->notify();
            lock.lock();
        }
    }
}

} // namespace

PreferenceTypeError::PreferenceTypeError(const QString &key, const QString &wanted, const QString &stored)
    : std::runtime_error(QStringLiteral("preference \"%1\" holds %2, not %3").arg(key, stored, wanted).toStdString()),
      m_key(key)
{
}

// Suspends commit() until its ticket is settled. The result pointer refers to a local in the
// suspended coroutine frame, which lives until the handle is resumed.
class PreferencesStore::WriteAwaiter
{
public:
    WriteAwaiter(PreferencesStore *store, quint64 ticket, bool *result)
        : m_store(store), m_ticket(ticket), m_result(result)
    {
    }
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> handle) { m_store->m_waiters.push_back({m_ticket, handle, m_result}); }
    void await_resume() const noexcept {}

private:
    PreferencesStore *m_store;
    quint64 m_ticket;
    bool *m_result;
};

class PreferencesStore::OpeningAwaiter
{
public:
    explicit OpeningAwaiter(detail::Opening *opening) : m_opening(opening) {}
    bool await_ready() const noexcept { return m_opening->done; }
    void await_suspend(std::coroutine_handle<> handle) { m_opening->waiters.push_back(handle); }
    void await_resume() const noexcept {}

private:
    detail::Opening *m_opening;
};

PreferencesStore::PreferencesStore(const QString &folder) : m_folder(folder), m_channel(std::make_shared<Channel>())
{
    m_channel->owner = this;
    // The channel stores this function, so capturing a shared_ptr would make the channel keep
    // itself alive.
    std::weak_ptr<Channel> weak = m_channel;
    QPointer<QCoreApplication> app = QCoreApplication::instance();
    m_channel->notify = [weak, app] {
        if (!app)
            return;
        QMetaObject::invokeMethod(
            app.data(),
            [weak] {
                if (const auto channel = weak.lock(); channel && channel->owner)
                    channel->owner->onWriterEvent();
            },
            Qt::QueuedConnection);
    };
}

PreferencesStore::~PreferencesStore()
{
    if (s_shared == this)
        s_shared = nullptr;
    // Joined first: after this, `finished` holds the last results and no more can arrive.
    stopWriter();
    m_channel->owner = nullptr;
    // Coroutines resumed below may write again; with this set, commit() returns false instead of
    // queueing an op that no thread would take.
    m_closing = true;
    std::vector<detail::Finished> finished;
    {
        std::lock_guard lock(m_channel->mutex);
        finished.swap(m_channel->finished);
    }
    for (const detail::Finished &f : finished)
        settle(f.ticket, f.ok);
    // Nobody is left to finish these: their writes never reached a file.
    std::deque<Waiter> waiters = std::move(m_waiters);
    m_waiters.clear();
    for (Waiter &waiter : waiters) {
        if (!waiter.settled)
            *waiter.result = false;
    }
    for (Waiter &waiter : waiters)
        waiter.handle.resume();
}

QCoro::Task<PreferencesStore *> PreferencesStore::open()
{
    if (s_shared)
        co_return s_shared;
    if (!s_opening) {
        if (!QCoreApplication::instance()) {
            const std::string message = "the preferences store needs an application object";
            throw PreferencesOpenError(message);
        }
        static QPointer<QCoreApplication> hookedApp;
        if (hookedApp != QCoreApplication::instance()) {
            hookedApp = QCoreApplication::instance();
            QObject::connect(hookedApp.data(), &QCoreApplication::aboutToQuit, hookedApp.data(), [] { closeShared(); });
        }
        auto opening = std::make_shared<detail::Opening>();
        auto *store = new PreferencesStore(folder());
        store->m_opening = opening;
        try {
            store->m_writer = std::thread(runWriter, store->m_channel, store->m_folder);
        } catch (const std::system_error &e) {
            // The thread never started, so the destructor has nothing to join, and s_opening is
            // still unset, so the next open() tries again.
            store->m_opening.reset();
            delete store;
            const std::string message = std::string("cannot start the preferences writer: ") + e.what();
            throw PreferencesOpenError(message);
        }
        s_opening = opening;
    }
    // Keeps the Opening alive past finishOpening(), which drops the other references; the awaiter
    // has only a bare pointer, and `store` and `error` are read after the resume.
    const std::shared_ptr<detail::Opening> opening = s_opening;
    OpeningAwaiter awaiter(opening.get());
    co_await awaiter;
    if (!opening->store) {
        const std::string message = toStd(opening->error);
        throw PreferencesOpenError(message);
    }
    // A caller resumed before this one may already have closed that store.
    if (!s_shared)
        co_return co_await open();
    co_return s_shared;
}

void PreferencesStore::finishOpening(PreferencesFile::Contents &loaded)
{
    const std::shared_ptr<detail::Opening> opening = std::move(m_opening);
    // Cleared before anyone is resumed, so a caller that retries at once starts a new load instead
    // of joining this finished one.
    if (s_opening == opening)
        s_opening.reset();
    opening->done = true;
    std::vector<std::coroutine_handle<>> waiters = std::move(opening->waiters);
    if (loaded.ok) {
        m_values = std::move(loaded.values);
        opening->store = this;
        s_shared = this;
    } else {
        opening->error = loaded.error;
        delete this; // the writer has already returned
    }
    for (std::coroutine_handle<> handle : waiters)
        handle.resume();
}

void PreferencesStore::setFolder(const QString &folder)
{
    s_folder = folder;
}

QString PreferencesStore::folder()
{
    return s_folder;
}

void PreferencesStore::closeShared()
{
    PreferencesStore *store = s_shared;
    s_shared = nullptr;
    delete store;
}

void PreferencesStore::stopWriter()
{
    {
        std::lock_guard lock(m_channel->mutex);
        m_channel->stopping = true;
    }
    m_channel->wake.notify_all();
    if (m_writer.joinable())
        m_writer.join();
}

void PreferencesStore::onWriterEvent()
{
    std::optional<PreferencesFile::Contents> loaded;
    std::vector<detail::Finished> finished;
    {
        std::lock_guard lock(m_channel->mutex);
        loaded.swap(m_channel->loaded);
        finished.swap(m_channel->finished);
        // Cleared in the same lock that empties `finished`, so a result pushed right after this
        // posts a new event.
        m_channel->eventPosted = false;
    }
    if (loaded && m_opening) {
        finishOpening(*loaded); // may delete this
        return;
    }
    // Results are recorded before any caller runs, so if one closes the store, the destructor
    // finds the others already settled.
    for (const detail::Finished &f : finished)
        settle(f.ticket, f.ok);
    resumeSettled();
}

// Relies on m_waiters being in ticket order. With waiters 4 to 7, a failed batch ending at 5 gives
// 4 and 5 false; a later good batch ending at 7 skips them and gives 6 and 7 true.
void PreferencesStore::settle(quint64 ticket, bool ok)
{
    for (Waiter &waiter : m_waiters) {
        if (waiter.ticket > ticket)
            break;
        if (!waiter.settled) {
            *waiter.result = ok;
            waiter.settled = true;
        }
    }
}

void PreferencesStore::resumeSettled()
{
    // Outlives this, so `owner` can still be read after a resumed caller has deleted the store.
    const std::shared_ptr<Channel> channel = m_channel;
    while (!m_waiters.empty() && m_waiters.front().settled) {
        // Taken off the queue before resuming, since the resumed code may queue further waiters or
        // destroy the deque.
        const std::coroutine_handle<> handle = m_waiters.front().handle;
        m_waiters.pop_front();
        handle.resume();
        // The resumed caller may have closed the store.
        if (channel->owner != this)
            return;
    }
}

// The pointer leads into m_values and holds only until the next change there; the readers copy the
// value out at once.
const Value *PreferencesStore::find(const QString &key) const
{
    const auto it = m_values.constFind(key);
    return it == m_values.constEnd() ? nullptr : &*it;
}

namespace {

// The value as T; none when absent, PreferenceTypeError when of another type.
template <typename T>
std::optional<T> valueAs(const Value *value, const QString &key, const QString &wanted)
{
    if (!value)
        return std::nullopt;
    if (const auto *typed = std::get_if<T>(value))
        return *typed;
    throw PreferenceTypeError(key, wanted, typeName(*value));
}

} // namespace

std::optional<QString> PreferencesStore::readText(const QString &key) const
{
    return valueAs<QString>(find(key), key, QStringLiteral("text"));
}

std::optional<QStringList> PreferencesStore::readTextList(const QString &key) const
{
    return valueAs<QStringList>(find(key), key, QStringLiteral("text list"));
}

std::optional<qint64> PreferencesStore::readInt(const QString &key) const
{
    return valueAs<qint64>(find(key), key, QStringLiteral("integer"));
}

QCoro::Task<bool> PreferencesStore::writeText(const QString &key, const QString &value)
{
    return commit(key, Value(value));
}

QCoro::Task<bool> PreferencesStore::writeTextList(const QString &key, const QStringList &value)
{
    return commit(key, Value(value));
}

QCoro::Task<bool> PreferencesStore::writeInt(const QString &key, qint64 value)
{
    return commit(key, Value(value));
}

QCoro::Task<bool> PreferencesStore::remove(const QString &key)
{
    return commit(key, std::nullopt);
}

// Takes its arguments by value because the coroutine goes on after the caller has returned. Memory
// changes before the first suspension, so a read right after the call sees the new value.
QCoro::Task<bool> PreferencesStore::commit(QString key, std::optional<Value> value)
{
    Q_ASSERT(QThread::currentThread() == QCoreApplication::instance()->thread());
    if (value)
        m_values.insert(key, *value);
    else
        m_values.remove(key);
    if (m_closing)
        co_return false;
    quint64 ticket = 0;
    bool wake = false;
    {
        std::lock_guard lock(m_channel->mutex);
        ticket = ++m_channel->lastTicket;
        m_channel->ops.push_back({std::move(key), std::move(value)});
        wake = m_channel->writerIdle;
    }
    // A writer that is busy or pacing picks the write up anyway; waking it costs a system call.
    if (wake)
        m_channel->wake.notify_one();
    bool ok = false;
    WriteAwaiter awaiter(this, ticket, &ok);
    // The batch may already be on disk here, but its result arrives through this same thread's
    // event loop, so the waiter is registered before settle() looks for it.
    co_await awaiter;
    co_return ok;
}

QString PreferencesStore::filePath() const
{
    return QDir(m_folder).filePath(QString::fromLatin1(kFileName));
}

// The three are loaded one after another, so a save finishing in between can show in one and not
// yet in another.
PreferencesStore::DiskStats PreferencesStore::diskStats() const
{
    return {m_channel->writes.load(), m_channel->bytes.load(), m_channel->failures.load()};
}

void PreferencesStore::setMinimumWriteInterval(std::chrono::milliseconds interval)
{
    {
        std::lock_guard lock(m_channel->mutex);
        m_channel->minInterval = interval;
    }
    m_channel->wake.notify_all();
}

} // namespace orvanta::store
