#include "mpv_engine.h"

#include "completion.h"
#include "mpv_api.h"
#include "mpv_options.h"

#include <QMetaObject>
#include <QPointer>
#include <QThreadPool>

#include <algorithm>
#include <chrono>
#include <clocale>
#include <cmath>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace orvanta::media {

namespace {

// Observed properties; each change event carries its id as reply_userdata.
enum class Observed : uint64_t {
    EofReached = 1,
    PausedForCache,
    CoreIdle,
    TimePos,
    Pause,
    Duration,
    Volume,
    Mute,
    Speed,
    TrackList,
    Aid,
    Sid,
};

struct ObservedProperty
{
    Observed id;
    const char *name;
    mpv_format format;
};

constexpr ObservedProperty kObserved[] = {
    {Observed::EofReached, "eof-reached", MPV_FORMAT_FLAG},
    {Observed::PausedForCache, "paused-for-cache", MPV_FORMAT_FLAG},
    {Observed::CoreIdle, "core-idle", MPV_FORMAT_FLAG},
    {Observed::TimePos, "time-pos", MPV_FORMAT_DOUBLE},
    {Observed::Pause, "pause", MPV_FORMAT_FLAG},
    {Observed::Duration, "duration", MPV_FORMAT_DOUBLE},
    {Observed::Volume, "volume", MPV_FORMAT_DOUBLE},
    {Observed::Mute, "mute", MPV_FORMAT_FLAG},
    {Observed::Speed, "speed", MPV_FORMAT_DOUBLE},
    {Observed::TrackList, "track-list", MPV_FORMAT_NODE},
    // The list is not always sent again when only the choice changes.
    {Observed::Aid, "aid", MPV_FORMAT_STRING},
    {Observed::Sid, "sid", MPV_FORMAT_STRING},
};

const mpv_node *member(const mpv_node &map, const char *key)
{
    if (map.format != MPV_FORMAT_NODE_MAP || !map.u.list)
        return nullptr;
    for (int i = 0; i < map.u.list->num; ++i) {
        if (map.u.list->keys && qstrcmp(map.u.list->keys[i], key) == 0)
            return &map.u.list->values[i];
    }
    return nullptr;
}

QString textMember(const mpv_node &map, const char *key)
{
    const mpv_node *value = member(map, key);
    return value && value->format == MPV_FORMAT_STRING ? QString::fromUtf8(value->u.string) : QString();
}

// The audio and subtitle entries of mpv's track-list; video and anything
// malformed are passed over.
QList<MediaTrack> tracksOf(const mpv_node &list)
{
    QList<MediaTrack> tracks;
    if (list.format != MPV_FORMAT_NODE_ARRAY || !list.u.list)
        return tracks;
    for (int i = 0; i < list.u.list->num; ++i) {
        const mpv_node &entry = list.u.list->values[i];
        const QString type = textMember(entry, "type");
        const mpv_node *id = member(entry, "id");
        if ((type != QLatin1String("audio") && type != QLatin1String("sub")) || !id || id->format != MPV_FORMAT_INT64)
            continue;
        MediaTrack track;
        track.kind = type == QLatin1String("audio") ? MediaTrack::Kind::Audio : MediaTrack::Kind::Subtitle;
        track.id = int(id->u.int64);
        track.title = textMember(entry, "title");
        track.language = textMember(entry, "lang");
        const mpv_node *selected = member(entry, "selected");
        track.selected = selected && selected->format == MPV_FORMAT_FLAG && selected->u.flag;
        tracks.append(track);
    }
    return tracks;
}

// A string array node whose strings live as long as it does; mpv copies what
// it is given, so nothing mpv owns is ever built here.
class StringArrayNode
{
public:
    explicit StringArrayNode(QList<QByteArray> items) : m_items(std::move(items)), m_nodes(m_items.size())
    {
        for (qsizetype i = 0; i < m_items.size(); ++i) {
            // data() detaches a shared or literal array, so the pointer leads into bytes that
            // m_items owns.
            m_nodes[size_t(i)].format = MPV_FORMAT_STRING;
            m_nodes[size_t(i)].u.string = m_items[i].data();
        }
        m_list.num = int(m_nodes.size());
        m_list.values = m_nodes.data();
        m_list.keys = nullptr;
        m_node.format = MPV_FORMAT_NODE_ARRAY;
        m_node.u.list = &m_list;
    }
    // m_node points at m_list and m_list at m_nodes; a copy would still point into the original.
    StringArrayNode(const StringArrayNode &) = delete;
    StringArrayNode &operator=(const StringArrayNode &) = delete;

    mpv_node *node() { return &m_node; }

private:
    // Declared before m_nodes, whose initialiser reads its size.
    QList<QByteArray> m_items;
    std::vector<mpv_node> m_nodes;
    mpv_node_list m_list{};
    mpv_node m_node{};
};

const QString kReleased = QStringLiteral("the player was released");

static_assert(MpvRequestQueue::kRefused == MPV_ERROR_INVALID_PARAMETER);

MpvRequest seekRequest(double seconds)
{
    MpvRequest r = MpvRequest::with(MpvRequest::Kind::Seek);
    r.number = seconds;
    return r;
}

} // namespace

// The same clock and unit as MediaItem::chosenAt, so open() can use either as the start time of a
// load.
qint64 MpvCore::now()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

namespace {

// Handles still shutting down on the pool. libmpv gives ffmpeg's own lines,
// which carry a failed request's HTTP status, to the oldest instance alone,
// and an instance that starts while an older one still lives never gets
// them: a new engine waits for the old ones to be gone.
struct Terminations
{
    std::mutex mutex;
    std::condition_variable done;
    int running = 0;
};

Terminations &terminations()
{
    static Terminations t;
    return t;
}

// A shutdown that hangs must not hold the player's screen for long.
constexpr auto kTerminationWait = std::chrono::seconds(3);

void awaitTerminations()
{
    Terminations &t = terminations();
    std::unique_lock lock(t.mutex);
    // The result is ignored: after the timeout the new engine starts although an old handle still
    // lives. With none running this returns at once.
    t.done.wait_for(lock, kTerminationWait, [&t] { return t.running == 0; });
}

} // namespace

// Holds a file that has opened, just before mpv makes its decoders and video
// output, while the picture cannot be drawn yet. It has a client handle and
// a thread of its own: when the picture is ready, as it nearly always is by
// then, the file goes on at once, without a turn of the busy UI thread.
class FileHold
{
public:
    FileHold(const MpvApi &api, mpv_handle *client, MpvEngine *engine)
        : m_api(api), m_client(client), m_engine(engine)
    {
    }

    static std::shared_ptr<FileHold> start(const MpvApi &api, mpv_handle *core, MpvEngine *engine)
    {
        mpv_handle *client = api.create_client(core, "hold");
        if (!client)
            return nullptr;
        if (api.hook_add(client, 0, "on_preloaded", 0) < 0) {
            api.destroy(client);
            return nullptr;
        }
        auto hold = std::make_shared<FileHold>(api, client, engine);
        // Ends when the core shuts down, which waits for this client.
        std::thread([hold] { hold->run(); }).detach();
        return hold;
    }

    // UI thread: a held file goes on once the picture is ready.
    void setPictureReady(bool ready)
    {
        std::lock_guard lock(m_mutex);
        m_ready = ready;
        if (ready)
            continueHeld();
    }

    // UI thread: the held file goes on at once (it is stopped or replaced,
    // or its picture is ready).
    void release()
    {
        std::lock_guard lock(m_mutex);
        continueHeld();
    }

    // UI thread: the engine is going; nothing is held or posted from now on.
    void stop()
    {
        std::lock_guard lock(m_mutex);
        m_engine = nullptr;
        m_ready = true;
        continueHeld();
    }

private:
    void run()
    {
        for (;;) {
            const mpv_event *event = m_api.wait_event(m_client, -1);
            if (event->event_id == MPV_EVENT_SHUTDOWN)
                break;
            if (event->event_id != MPV_EVENT_HOOK)
                continue;
            const uint64_t id = static_cast<const mpv_event_hook *>(event->data)->id;
            std::lock_guard lock(m_mutex);
            m_held = id;
            if (m_ready || !m_engine) {
                continueHeld();
                continue;
            }
            // The engine decides, once it has read the events before this one.
            MpvEngine *engine = m_engine;
            QMetaObject::invokeMethod(engine, [engine] { engine->fileHeld(); }, Qt::QueuedConnection);
        }
        m_api.destroy(m_client);
    }

    // With the mutex held.
    void continueHeld()
    {
        if (const std::optional<uint64_t> id = std::exchange(m_held, std::nullopt))
            m_api.hook_continue(m_client, *id);
    }

    const MpvApi &m_api;
    mpv_handle *const m_client;
    std::mutex m_mutex;
    MpvEngine *m_engine;
    bool m_ready = false;
    std::optional<uint64_t> m_held;
};

bool MpvEngine::shutdownsPending()
{
    std::lock_guard lock(terminations().mutex);
    return terminations().running > 0;
}

// Runs when the last shared owner lets go. Terminating a handle blocks until mpv has shut down, so
// it is moved off the calling thread while a pool exists.
MpvCore::~MpvCore()
{
    auto terminate = m_api.terminate_destroy;
    mpv_handle *handle = m_handle;
    QThreadPool *pool = QThreadPool::globalInstance();
    if (!pool) {
        terminate(handle); // past the end of the program's statics
        return;
    }
    {
        // Counted before the job is queued, so an engine created right afterwards waits for it
        // even if no pool thread has picked it up yet.
        std::lock_guard lock(terminations().mutex);
        ++terminations().running;
    }
    pool->start([terminate, handle] {
        terminate(handle);
        Terminations &t = terminations();
        {
            std::lock_guard lock(t.mutex);
            --t.running;
        }
        t.done.notify_all();
    });
}

// One mpv event, copied out of mpv's buffer before anything acts on it.
struct MpvEngine::Event
{
    mpv_event_id id = MPV_EVENT_NONE;
    int error = 0;
    uint64_t reply = 0;
    bool available = false; // property events: false when mpv has no value
    double number = 0;
    bool flag = false;
    qint64 entry = -1;
    int reason = 0;
    int fileError = 0;
    QString prefix;
    QString text;
    int level = 0;
    QList<MediaTrack> tracks;
};

MpvEngine::MpvEngine(QObject *parent)
    : MediaEngine(parent),
      m_requests([this](const MpvRequest &r) { return send(r); },
                 [this](MpvRequest r, int error) { finish(std::move(r), error); })
{
    m_clock.start();
    m_deadline.setSingleShot(true);
    connect(&m_deadline, &QTimer::timeout, this, [this] {
        m_tracker.timeReached(m_clock.elapsed());
        applyTracker();
    });
    start();
}

// Goes to shutDown() directly, so destruction emits no coreReleased. After a release() there is no
// core left to stop.
MpvEngine::~MpvEngine()
{
    shutDown(kReleased);
}

void MpvEngine::start()
{
    QString error;
    m_api = mpvApi(&error);
    if (!m_api) {
        m_startError = error;
        return;
    }
    // libmpv refuses any other numeric locale; start-up sets it as well, this
    // covers an engine made before that or without it.
    std::setlocale(LC_NUMERIC, "C");
    awaitTerminations();
    mpv_handle *handle = m_api->create();
    if (!handle) {
        m_startError = QStringLiteral("mpv_create failed");
        return;
    }
    auto core = std::make_shared<MpvCore>(*m_api, handle);
    if (const QString refused = applyPlayerOptions(*m_api, handle); !refused.isEmpty()) {
        m_startError = refused;
        return; // the core goes with `core`
    }
    if (const int result = m_api->initialize(handle); result < 0) {
        m_startError = QStringLiteral("mpv_initialize: ") + m_api->errorText(result);
        return;
    }
    // Warnings carry the HTTP status of a failed request; errors say why a
    // file could not be played. Both only explain an end-file error.
    m_api->request_log_messages(handle, "warn");
    for (const ObservedProperty &p : kObserved)
        m_api->observe_property(handle, uint64_t(p.id), p.name, p.format);
    m_hold = FileHold::start(*m_api, handle, this);
    if (!m_hold) {
        m_startError = QStringLiteral("mpv_create_client failed");
        return;
    }
    updateHold();
    m_core = std::move(core);
    m_api->set_wakeup_callback(
        handle, [](void *engine) { static_cast<MpvEngine *>(engine)->postDrain(); }, this);
}

// Runs on any mpv thread: only posts the drain, once until it has run.
void MpvEngine::postDrain()
{
    if (m_drainPosted.exchange(true))
        return;
    // This engine is the receiver of the queued call, so Qt drops the call if the engine is
    // destroyed first.
    QMetaObject::invokeMethod(this, &MpvEngine::drainEvents, Qt::QueuedConnection);
}

void MpvEngine::shutDown(const QString &reason)
{
    m_deadline.stop();
    m_tracker.forgetFile();
    const std::vector<std::shared_ptr<Completion>> pending = m_requests.clear();
    m_requests.setStopped(true);
    if (m_core) {
        mpv_handle *handle = m_core->handle();
        // mpv takes its wakeup lock here, so no callback runs after this.
        m_api->set_wakeup_callback(handle, nullptr, nullptr);
        // Silence at once: a surface may hold the core a little longer.
        StringArrayNode silence({QByteArrayLiteral("stop")});
        m_api->command_node_async(handle, 0, silence.node());
    }
    // A held file would keep the core's playback waiting.
    if (m_hold)
        std::exchange(m_hold, nullptr)->stop();
    m_core.reset();
    for (const auto &done : pending)
        done->resolve(reason);
}

void MpvEngine::release()
{
    if (m_released)
        return;
    m_released = true;
    // Read before shutDown() drops the core. After a failed start, or once mpv has shut down by
    // itself, there is none, and no further coreReleased goes out.
    const bool hadCore = m_core != nullptr;
    shutDown(kReleased);
    if (hadCore)
        emit coreReleased();
}

QCoro::Task<> MpvEngine::stop()
{
    if (!m_core)
        co_return;
    // A core that never had a file has nothing to stop; the player screen's
    // first episode should not wait a round trip through mpv for it.
    if (!m_everOpened && m_requests.idle())
        co_return;
    // The tracker lets go of the file now, not when mpv answers, so its state is published without
    // that delay.
    m_tracker.forgetFile();
    applyTracker();
    auto done = std::make_shared<Completion>();
    m_requests.enqueue(MpvRequest::with(MpvRequest::Kind::Stop, done));
    // Nothing of the engine is touched once resumed: it may be gone by then.
    co_await Completion::wait(done);
}

QCoro::Task<QString> MpvEngine::open(MediaItem item)
{
    if (!m_core)
        co_return m_released ? kReleased : m_startError;
    // Tells this open from older ones. If open 2 begins before the load of open 1 is answered,
    // that reply still resolves its own caller but leaves the tracker to open 2.
    const quint64 serial = ++m_openSerial;
    m_everOpened = true;
    m_tracker.fileOpening();
    applyTracker();
    auto done = std::make_shared<Completion>();
    QList<QByteArray> headers;
    for (const auto &[name, value] : item.headers) {
        // Names and values come from the catalogue: a line break in one must
        // not start a header of its own.
        QString field = name + QStringLiteral(": ") + value;
        // A value made of one, a CR LF and X: 1 goes out as oneX: 1 within the same field.
        field.remove(QLatin1Char('\r')).remove(QLatin1Char('\n'));
        headers << field.toUtf8();
    }
    // Headers go first because mpv applies them when it opens the file. They share the Completion
    // with the load: refused headers settle the open at once, accepted ones leave it to the load.
    MpvRequest setHeaders = MpvRequest::with(MpvRequest::Kind::Headers, done, serial);
    setHeaders.strings = headers;
    m_requests.enqueue(std::move(setHeaders));
    // A file after a pause (or after the end, where keep-open pauses) plays.
    m_requests.enqueue(MpvRequest::with(MpvRequest::Kind::Unpause, nullptr, serial));
    MpvRequest load = MpvRequest::with(MpvRequest::Kind::Load, done, serial);
    load.strings = {item.url.toUtf8()};
    load.since = item.chosenAt > 0 ? item.chosenAt : MpvCore::now();
    m_requests.enqueue(std::move(load));
    // An empty result means only that mpv took the loadfile command. A file that fails to play
    // later is reported through errorOccurred.
    co_return co_await Completion::wait(done);
}

void MpvEngine::seek(double seconds)
{
    if (!m_core)
        return;
    // The target shows at once, so the next skip starts from it.
    const std::optional<double> now = m_tracker.seekRequested(seconds);
    // Without a target nothing is sent, and 0 marks that no seek reply is awaited.
    m_seekOp = now ? m_requests.enqueue(seekRequest(*now)) : 0;
    applyTracker();
}

void MpvEngine::togglePause()
{
    if (m_core)
        m_requests.enqueue(MpvRequest::with(MpvRequest::Kind::TogglePause));
}

// Sets the flag outright instead of toggling on the cached state, so a repeated call, or one made
// before a notification arrives, cannot resume playback.
void MpvEngine::pause()
{
    if (m_core)
        m_requests.enqueue(MpvRequest::with(MpvRequest::Kind::Pause));
}

void MpvEngine::setVolume(int volume)
{
    if (!m_core)
        return;
    MpvRequest op = MpvRequest::with(MpvRequest::Kind::Volume);
    op.number = volume;
    m_requests.enqueue(std::move(op));
}

void MpvEngine::setMuted(bool muted)
{
    if (!m_core)
        return;
    MpvRequest op = MpvRequest::with(MpvRequest::Kind::Mute);
    op.flag = muted;
    m_requests.enqueue(std::move(op));
}

void MpvEngine::setSpeed(double speed)
{
    if (!m_core)
        return;
    MpvRequest op = MpvRequest::with(MpvRequest::Kind::Speed);
    op.number = speed;
    m_requests.enqueue(std::move(op));
}

void MpvEngine::selectTrack(MediaTrack::Kind kind, int id)
{
    if (!m_core)
        return;
    MpvRequest op = MpvRequest::with(MpvRequest::Kind::Track);
    op.strings = {kind == MediaTrack::Kind::Audio ? QByteArrayLiteral("aid") : QByteArrayLiteral("sid"),
                  id > 0 ? QByteArray::number(id) : QByteArrayLiteral("no")};
    m_requests.enqueue(std::move(op));
}

void MpvEngine::attachSurface()
{
    ++m_surfaces;
    updateHold();
}

void MpvEngine::detachSurface()
{
    if (m_surfaces > 0 && --m_surfaces == 0)
        m_renderReady = false;
    updateHold();
}

void MpvEngine::renderContextCreated()
{
    m_renderReady = true;
    m_renderFailed = false;
    updateHold();
}

void MpvEngine::renderContextFailed(const QString &error)
{
    m_renderFailed = true;
    if (!m_released)
        emit errorOccurred(QStringLiteral("video output: ") + error);
    updateHold();
}

void MpvEngine::renderContextFreed()
{
    m_renderReady = false;
    updateHold();
}

bool MpvEngine::pictureMustWait() const
{
    return m_surfaces > 0 && !m_renderReady && !m_renderFailed;
}

void MpvEngine::updateHold()
{
    if (m_hold)
        m_hold->setPictureReady(!pictureMustWait());
}

void MpvEngine::fileHeld()
{
    // The start-file event of the held file comes before its hold: read,
    // it says whether the file is still the one the latest open wants.
    drainEvents();
    if (m_hold && !m_tracker.startedFileWanted())
        m_hold->release();
}

bool MpvEngine::send(const MpvRequest &op)
{
    mpv_handle *h = m_core->handle();
    int result = 0;
    auto command = [&](QList<QByteArray> args) {
        StringArrayNode node(std::move(args));
        return m_api->command_node_async(h, op.id, node.node());
    };
    auto setFlag = [&](const char *name, bool value) {
        int flag = value ? 1 : 0;
        return m_api->set_property_async(h, op.id, name, MPV_FORMAT_FLAG, &flag);
    };
    switch (op.kind) {
    case MpvRequest::Kind::Stop:
        result = command({QByteArrayLiteral("stop")});
        break;
    case MpvRequest::Kind::Headers: {
        StringArrayNode node(op.strings);
        result = m_api->set_property_async(h, op.id, "http-header-fields", MPV_FORMAT_NODE, node.node());
        break;
    }
    case MpvRequest::Kind::Unpause:
        result = setFlag("pause", false);
        break;
    case MpvRequest::Kind::Load:
        m_core->awaitFirstFrame(op.since);
        result = command({QByteArrayLiteral("loadfile"), op.strings.value(0), QByteArrayLiteral("replace")});
        break;
    case MpvRequest::Kind::Seek:
        result = command({QByteArrayLiteral("seek"), QByteArray::number(op.number, 'f', 3),
                          QByteArrayLiteral("absolute")});
        break;
    case MpvRequest::Kind::TogglePause:
        result = command({QByteArrayLiteral("cycle"), QByteArrayLiteral("pause")});
        break;
    case MpvRequest::Kind::Pause:
        result = setFlag("pause", true);
        break;
    case MpvRequest::Kind::Volume: {
        double volume = op.number;
        result = m_api->set_property_async(h, op.id, "volume", MPV_FORMAT_DOUBLE, &volume);
        break;
    }
    case MpvRequest::Kind::Mute:
        result = setFlag("mute", op.flag);
        break;
    case MpvRequest::Kind::Speed: {
        double speed = op.number;
        result = m_api->set_property_async(h, op.id, "speed", MPV_FORMAT_DOUBLE, &speed);
        break;
    }
    case MpvRequest::Kind::Track: {
        const QByteArray name = op.strings.value(0);
        const QByteArray text = op.strings.value(1);
        const char *value = text.constData();
        result = m_api->set_property_async(h, op.id, name.constData(), MPV_FORMAT_STRING, &value);
        break;
    }
    }
    return result >= 0;
}

void MpvEngine::failOpen(const MpvRequest &op, const QString &error)
{
    // After refused headers, the unpause and load queued under the same serial must not follow.
    m_requests.dropOpen(op.openSerial);
    // An older open that fails must not wipe the state of the file opened after it.
    if (op.openSerial == m_openSerial) {
        m_tracker.forgetFile();
        applyTracker();
    }
    op.done->resolve(error);
}

void MpvEngine::finish(MpvRequest op, int error)
{
    // A file held before its video output ends once mpv has taken the stop
    // or the next load: let go of it sooner, and it would make its video
    // output without a picture first.
    if (m_hold && (op.kind == MpvRequest::Kind::Stop || op.kind == MpvRequest::Kind::Load))
        m_hold->release();
    switch (op.kind) {
    case MpvRequest::Kind::Stop:
        op.done->resolve();
        break;
    case MpvRequest::Kind::Headers:
        if (error < 0)
            failOpen(op, QStringLiteral("http-header-fields: ") + m_api->errorText(error));
        break;
    case MpvRequest::Kind::Load:
        if (error < 0) {
            failOpen(op, m_api->errorText(error));
            break;
        }
        if (op.openSerial == m_openSerial) {
            // The first start-file event from now on is this file's.
            m_tracker.loadAccepted();
            applyTracker();
        }
        op.done->resolve();
        break;
    case MpvRequest::Kind::Seek:
        if (op.id == m_seekOp) {
            m_tracker.seekReplied(error >= 0, m_clock.elapsed());
            applyTracker();
        }
        break;
    default:
        break;
    }
}

void MpvEngine::applyTracker()
{
    if (m_released)
        return;
    if (const auto position = m_tracker.takePosition())
        updatePosition(*position);
    updateBuffering(m_tracker.buffering());
    // An overdue deadline, say 5000 at 5200, gives 0 and fires on the next turn of the event loop.
    // One 90 seconds away fires after 60; the timeout handler then comes back here and sets the
    // remainder.
    if (const auto deadline = m_tracker.deadline())
        m_deadline.start(int(std::clamp<qint64>(*deadline - m_clock.elapsed(), 0, 60000)));
    else
        m_deadline.stop();
    if (const auto failure = m_tracker.takeFailure())
        emit errorOccurred(*failure);
}

void MpvEngine::drainEvents()
{
    // Cleared before reading: a wakeup during the loop posts another drain. Cleared afterwards, an
    // event arriving just after the last read could stay unread.
    m_drainPosted = false;
    QPointer<MpvEngine> self(this);
    // A slot called while an event is handled may release or delete the engine, so both are
    // checked before each read.
    while (self && m_core) {
        // A timeout of 0 makes this a poll that never blocks; MPV_EVENT_NONE means the queue is
        // empty.
        const mpv_event *raw = m_api->wait_event(m_core->handle(), 0);
        if (!raw || raw->event_id == MPV_EVENT_NONE)
            break;
        handleEvent(copyEvent(*raw));
    }
}

MpvEngine::Event MpvEngine::copyEvent(const mpv_event &raw) const
{
    Event e;
    e.id = raw.event_id;
    e.error = raw.error;
    e.reply = raw.reply_userdata;
    switch (raw.event_id) {
    case MPV_EVENT_PROPERTY_CHANGE: {
        const auto *p = static_cast<const mpv_event_property *>(raw.data);
        e.available = p->format != MPV_FORMAT_NONE && p->data;
        if (e.available && p->format == MPV_FORMAT_DOUBLE)
            e.number = *static_cast<const double *>(p->data);
        else if (e.available && p->format == MPV_FORMAT_FLAG)
            e.flag = *static_cast<const int *>(p->data) != 0;
        else if (e.available && p->format == MPV_FORMAT_STRING)
            e.text = QString::fromUtf8(*static_cast<const char *const *>(p->data));
        else if (e.available && p->format == MPV_FORMAT_NODE)
            e.tracks = tracksOf(*static_cast<const mpv_node *>(p->data));
        break;
    }
    case MPV_EVENT_START_FILE:
        e.entry = static_cast<const mpv_event_start_file *>(raw.data)->playlist_entry_id;
        break;
    case MPV_EVENT_END_FILE: {
        const auto *end = static_cast<const mpv_event_end_file *>(raw.data);
        e.entry = end->playlist_entry_id;
        e.reason = int(end->reason);
        e.fileError = end->error;
        break;
    }
    case MPV_EVENT_LOG_MESSAGE: {
        const auto *log = static_cast<const mpv_event_log_message *>(raw.data);
        e.prefix = QString::fromUtf8(log->prefix);
        e.text = QString::fromUtf8(log->text).trimmed();
        e.level = int(log->log_level);
        break;
    }
    default:
        break;
    }
    return e;
}

void MpvEngine::handleEvent(const Event &event)
{
    const qint64 now = m_clock.elapsed();
    switch (event.id) {
    case MPV_EVENT_COMMAND_REPLY:
    case MPV_EVENT_SET_PROPERTY_REPLY:
        m_requests.answered(event.reply, event.error);
        return;
    case MPV_EVENT_PROPERTY_CHANGE:
        handleProperty(event);
        break;
    case MPV_EVENT_START_FILE:
        m_tracker.fileStarted(event.entry);
        break;
    case MPV_EVENT_FILE_LOADED:
        if (const auto target = m_tracker.fileLoaded())
            m_seekOp = m_requests.enqueue(seekRequest(*target));
        break;
    case MPV_EVENT_SEEK:
        m_tracker.seekStarted();
        break;
    case MPV_EVENT_PLAYBACK_RESTART:
        m_tracker.playbackRestarted(now);
        break;
    case MPV_EVENT_END_FILE: {
        using Reason = PlaybackTracker::EndReason;
        Reason reason = Reason::Stop;
        switch (event.reason) {
        case MPV_END_FILE_REASON_EOF:
            reason = Reason::Eof;
            break;
        case MPV_END_FILE_REASON_QUIT:
            reason = Reason::Quit;
            break;
        case MPV_END_FILE_REASON_ERROR:
            reason = Reason::Error;
            break;
        case MPV_END_FILE_REASON_REDIRECT:
            reason = Reason::Redirect;
            break;
        default:
            break;
        }
        m_tracker.fileEnded(event.entry, reason, m_api->errorText(event.fileError), now);
        break;
    }
    case MPV_EVENT_LOG_MESSAGE:
        m_tracker.logLine(event.prefix,
                          event.level <= MPV_LOG_LEVEL_ERROR  ? PlaybackTracker::LogLevel::Error
                          : event.level <= MPV_LOG_LEVEL_WARN ? PlaybackTracker::LogLevel::Warning
                                                              : PlaybackTracker::LogLevel::Other,
                          event.text, now);
        break;
    case MPV_EVENT_SHUTDOWN:
        // Nothing of ours asks mpv to quit; if it does anyway, the engine is
        // as good as released, without notifications.
        m_startError = QStringLiteral("the player core has shut down");
        shutDown(m_startError);
        emit coreReleased();
        return;
    default:
        return;
    }
    applyTracker();
}

void MpvEngine::handleProperty(const Event &event)
{
    switch (Observed(event.reply)) {
    case Observed::EofReached: {
        const bool reached = event.available && event.flag;
        m_tracker.eofReached(reached, m_clock.elapsed());
        updateCompleted(reached);
        break;
    }
    case Observed::PausedForCache:
        m_tracker.pausedForCache(event.available && event.flag);
        break;
    case Observed::CoreIdle:
        m_tracker.coreIdle(!event.available || event.flag);
        break;
    case Observed::TimePos:
        m_tracker.timePos(event.available ? std::optional<double>(event.number) : std::nullopt);
        break;
    case Observed::Pause:
        updatePlaying(!(event.available && event.flag));
        break;
    case Observed::Duration:
        m_tracker.duration(event.available ? event.number : 0);
        updateDuration(event.available ? event.number : 0);
        break;
    case Observed::Volume:
        if (event.available)
            updateVolume(qRound(event.number));
        break;
    case Observed::Mute:
        if (event.available)
            updateMuted(event.flag);
        break;
    case Observed::Speed:
        if (event.available)
            updateSpeed(event.number);
        break;
    case Observed::TrackList:
        updateTracks(event.tracks);
        break;
    case Observed::Aid:
    case Observed::Sid: {
        // A track's number, or "no" (none of that kind plays) or "auto".
        const auto kind = Observed(event.reply) == Observed::Aid ? MediaTrack::Kind::Audio : MediaTrack::Kind::Subtitle;
        updateSelectedTrack(kind, event.available ? event.text.toInt() : 0);
        break;
    }
    }
}

} // namespace orvanta::media
