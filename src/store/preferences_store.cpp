#include "preferences_store.h"

#include "common/console.h"
#include "common/json.h"
#include "platform/platform.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QSaveFile>
#include <QStandardPaths>
#include <QThread>

#include <atomic>
#include <cmath>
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

struct Loaded
{
    bool ok = false;
    QString error;
    QHash<QString, Value> values;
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
    std::optional<Loaded> loaded;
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

constexpr std::string_view kPrefix = PreferencesStore::kKeyPrefix;

PreferencesStore *s_shared = nullptr;
std::shared_ptr<detail::Opening> s_opening;
QString s_folder;

QString typeName(const Value &value)
{
    if (std::holds_alternative<QString>(value))
        return QStringLiteral("text");
    if (std::holds_alternative<QStringList>(value))
        return QStringLiteral("text list");
    if (std::holds_alternative<qint64>(value))
        return QStringLiteral("integer");
    return std::get<detail::OtherValue>(value).kind;
}

QString kindName(const json::value &value)
{
    switch (value.kind()) {
    case json::kind::array:
        return QStringLiteral("an array");
    case json::kind::object:
        return QStringLiteral("an object");
    case json::kind::string:
        return QStringLiteral("a string");
    case json::kind::null:
        return QStringLiteral("null");
    case json::kind::bool_:
        return QStringLiteral("true/false");
    default:
        return QStringLiteral("a number");
    }
}

// JSON has one number type; a hand-edited 65.0 is still the integer 65.
Value classify(const json::value &value)
{
    switch (value.kind()) {
    case json::kind::string:
        return toQString(value.get_string());
    case json::kind::int64:
        return qint64(value.get_int64());
    case json::kind::uint64:
        if (value.get_uint64() <= uint64_t(std::numeric_limits<qint64>::max()))
            return qint64(value.get_uint64());
        break;
    case json::kind::double_: {
        const double d = value.get_double();
        if (std::isfinite(d) && d == std::trunc(d) && std::abs(d) <= 9007199254740992.0)
            return qint64(d);
        break;
    }
    case json::kind::array: {
        QStringList list;
        for (const json::value &item : value.get_array()) {
            if (!item.is_string())
                return detail::OtherValue{QStringLiteral("array of other values")};
            list.append(toQString(item.get_string()));
        }
        return list;
    }
    default:
        break;
    }
    return detail::OtherValue{kindName(value)};
}

json::value toJson(const Value &value)
{
    if (const auto *text = std::get_if<QString>(&value))
        return json::string(toStd(*text));
    if (const auto *number = std::get_if<qint64>(&value))
        return json::value(std::int64_t(*number));
    json::array array;
    if (const auto *list = std::get_if<QStringList>(&value)) {
        array.reserve(size_t(list->size()));
        for (const QString &item : *list)
            array.emplace_back(json::string(toStd(item)));
    }
    return array;
}

void report(const QString &text)
{
    console::line(QStringLiteral("Preferences Error: ") + text);
}

// The file as the writer thread keeps it: loaded once, then changed only by
// the writes it applies, so the UI thread never copies or serialises it.
class DiskFile
{
public:
    explicit DiskFile(QString folder)
        : m_folder(std::move(folder)), m_path(QDir(m_folder).filePath(QString::fromLatin1(PreferencesStore::kFileName)))
    {
    }

    detail::Loaded load()
    {
        detail::Loaded out;
        if (m_folder.isEmpty()) {
            out.error = QStringLiteral("no folder for the preferences file");
            report(out.error);
            return out;
        }
        if (!QDir().mkpath(m_folder)) {
            out.error = QStringLiteral("cannot create the folder %1").arg(QDir::toNativeSeparators(m_folder));
            report(out.error);
            return out;
        }
        out.ok = true;

        const QFileInfo info(m_path);
        if (!info.exists() && !info.isSymLink())
            return out;
        if (!info.isFile()) {
            keepInMemory(QStringLiteral("not a regular file"));
            return out;
        }
        QFile file(m_path);
        if (!file.open(QIODevice::ReadOnly)) {
            keepInMemory(file.errorString());
            return out;
        }
        const QByteArray bytes = file.readAll();
        if (file.error() != QFileDevice::NoError) {
            keepInMemory(file.errorString());
            return out;
        }
        file.close();

        std::string_view text(bytes.constData(), size_t(bytes.size()));
        if (text.starts_with("\xEF\xBB\xBF")) // editors on Windows like to add one
            text.remove_prefix(3);
        boost::system::error_code error;
        json::value parsed = parseJson(text, error);
        if (error || !parsed.is_object()) {
            setAside(error ? QString::fromStdString(error.message())
                           : QStringLiteral("it holds %1").arg(kindName(parsed)));
            return out;
        }
        m_contents = std::move(parsed.get_object());
        for (const auto &member : m_contents) {
            const std::string_view key = member.key();
            // Members without our prefix are not ours; they stay in the file.
            if (key.starts_with(kPrefix))
                out.values.insert(toQString(key.substr(kPrefix.size())), classify(member.value()));
        }
        return out;
    }

    void apply(const std::vector<detail::Op> &ops)
    {
        for (const detail::Op &op : ops) {
            std::string key(kPrefix);
            key += toStd(op.key);
            if (op.value)
                m_contents[key] = toJson(*op.value);
            else
                m_contents.erase(key);
        }
    }

    bool save(Channel &channel)
    {
        if (!m_writable)
            return false;
        const std::string text = orvanta::serialize(m_contents);
        QString error;
        if (!QDir().mkpath(m_folder)) {
            error = QStringLiteral("cannot create the folder");
        } else {
            QSaveFile file(m_path);
            if (!file.open(QIODevice::WriteOnly)) {
                error = file.errorString();
            } else if (file.write(text.data(), qint64(text.size())) != qint64(text.size())) {
                error = file.errorString();
                file.cancelWriting();
            } else if (!file.commit()) {
                error = file.errorString();
            }
        }
        if (!error.isEmpty()) {
            ++channel.failures;
            // One line per run of failures: a full disk would otherwise flood the console.
            if (!m_failing)
                report(QStringLiteral("cannot save %1: %2").arg(QDir::toNativeSeparators(m_path), error));
            m_failing = true;
            return false;
        }
        ++channel.writes;
        channel.bytes += qint64(text.size());
        if (m_failing)
            console::line(QStringLiteral("Preferences: saved %1 again").arg(QDir::toNativeSeparators(m_path)));
        m_failing = false;
        return true;
    }

private:
    // Overwriting a file we could not read would destroy what the user has.
    void keepInMemory(const QString &why)
    {
        m_writable = false;
        report(QStringLiteral("cannot read %1 (%2); changes are kept in memory only until the program ends")
                   .arg(QDir::toNativeSeparators(m_path), why));
    }

    void setAside(const QString &why)
    {
        const QString base = m_path + QStringLiteral(".corrupt-")
                             + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
        QString aside = base;
        for (int n = 1; QFileInfo::exists(aside); ++n)
            aside = base + QLatin1Char('-') + QString::number(n);
        if (QFile::rename(m_path, aside)) {
            report(QStringLiteral("%1 is not a JSON object (%2); moved it to %3 and started empty")
                       .arg(QDir::toNativeSeparators(m_path), why, QDir::toNativeSeparators(aside)));
            return;
        }
        keepInMemory(QStringLiteral("not a JSON object (%1) and it could not be moved aside").arg(why));
    }

    QString m_folder;
    QString m_path;
    json::object m_contents;
    bool m_writable = true;
    bool m_failing = false;
};

void runWriter(std::shared_ptr<Channel> channel, QString folder)
{
    DiskFile disk(std::move(folder));
    detail::Loaded loaded = disk.load();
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
        channel->writerIdle = true;
        channel->wake.wait(lock, [&] { return channel->stopping || !channel->ops.empty(); });
        channel->writerIdle = false;
        if (channel->ops.empty())
            return;
        // Pacing: everything that arrives meanwhile joins this write. Closing skips the wait.
        channel->wake.wait_until(lock, lastWriteEnd + channel->minInterval, [&] { return channel->stopping; });
        std::vector<detail::Op> ops;
        ops.swap(channel->ops);
        const quint64 ticket = channel->lastTicket;
        lock.unlock();

        disk.apply(ops);
        ops.clear();
        const bool saved = disk.save(*channel);
        lastWriteEnd = Clock::now();

        lock.lock();
        channel->finished.push_back({ticket, saved});
        if (!channel->eventPosted) {
            channel->eventPosted = true;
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
    stopWriter();
    m_channel->owner = nullptr;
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
            store->m_opening.reset();
            delete store;
            const std::string message = std::string("cannot start the preferences writer: ") + e.what();
            throw PreferencesOpenError(message);
        }
        s_opening = opening;
    }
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

void PreferencesStore::finishOpening(detail::Loaded &loaded)
{
    const std::shared_ptr<detail::Opening> opening = std::move(m_opening);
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
    if (!s_folder.isEmpty())
        return s_folder;
    if (const auto &paths = platform::services().pathProvider) {
        const QString dir = paths->appDataDir();
        if (!dir.isEmpty())
            return dir;
    }
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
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
    std::optional<detail::Loaded> loaded;
    std::vector<detail::Finished> finished;
    {
        std::lock_guard lock(m_channel->mutex);
        loaded.swap(m_channel->loaded);
        finished.swap(m_channel->finished);
        m_channel->eventPosted = false;
    }
    if (loaded && m_opening) {
        finishOpening(*loaded); // may delete this
        return;
    }
    for (const detail::Finished &f : finished)
        settle(f.ticket, f.ok);
    resumeSettled();
}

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
    const std::shared_ptr<Channel> channel = m_channel;
    while (!m_waiters.empty() && m_waiters.front().settled) {
        const std::coroutine_handle<> handle = m_waiters.front().handle;
        m_waiters.pop_front();
        handle.resume();
        // The resumed caller may have closed the store.
        if (channel->owner != this)
            return;
    }
}

const Value *PreferencesStore::find(const QString &key) const
{
    const auto it = m_values.constFind(key);
    return it == m_values.constEnd() ? nullptr : &*it;
}

std::optional<QString> PreferencesStore::readText(const QString &key) const
{
    const Value *value = find(key);
    if (!value)
        return std::nullopt;
    if (const auto *text = std::get_if<QString>(value))
        return *text;
    throw PreferenceTypeError(key, QStringLiteral("text"), typeName(*value));
}

std::optional<QStringList> PreferencesStore::readTextList(const QString &key) const
{
    const Value *value = find(key);
    if (!value)
        return std::nullopt;
    if (const auto *list = std::get_if<QStringList>(value))
        return *list;
    throw PreferenceTypeError(key, QStringLiteral("text list"), typeName(*value));
}

std::optional<qint64> PreferencesStore::readInt(const QString &key) const
{
    const Value *value = find(key);
    if (!value)
        return std::nullopt;
    if (const auto *number = std::get_if<qint64>(value))
        return *number;
    throw PreferenceTypeError(key, QStringLiteral("integer"), typeName(*value));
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
    co_await awaiter;
    co_return ok;
}

QString PreferencesStore::filePath() const
{
    return QDir(m_folder).filePath(QString::fromLatin1(kFileName));
}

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
