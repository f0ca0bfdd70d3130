#pragma once

#include "completion.h"

#include <QByteArray>
#include <QList>

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace orvanta::media {

// One request for mpv.
struct MpvRequest
{
    enum class Kind { Stop, Headers, Unpause, Load, Seek, TogglePause, Pause, Volume, Mute, Speed, Track };
    Kind kind = Kind::Stop;
    QList<QByteArray> strings; // headers, the address to load, or a track's property and value
    double number = 0;         // seek target, volume, speed
    bool flag = false;         // mute
    qint64 since = 0;          // load: when it was asked for
    quint64 id = 0;            // given by the queue; mpv's answer names it
    quint64 openSerial = 0;    // the open it belongs to, 0 for none
    std::shared_ptr<Completion> done;

    static MpvRequest with(Kind kind, std::shared_ptr<Completion> done = nullptr, quint64 openSerial = 0)
    {
        MpvRequest r;
        r.kind = kind;
        r.done = std::move(done);
        r.openSerial = openSerial;
        return r;
    }
};

// The engine's requests, sent to mpv one at a time in call order: the next
// goes when mpv has answered the last, so mpv sees them as they were made
// and the UI thread never waits. Setting the headers and unpausing do not
// wait for their answers: mpv carries out a client's requests in the order
// they came, and waiting would cost the load behind them a turn of the UI
// thread each, which is busy drawing the new screen then. Their answers are
// still taken as they come. It knows nothing of mpv itself: sending and
// acting on answers are the engine's.
class MpvRequestQueue
{
public:
    // Sends one request; false when mpv refused it outright (no answer
    // will come).
    using Send = std::function<bool(const MpvRequest &)>;
    // A request is done: answered with mpv's error code (0 or more: fine),
    // or refused at once.
    using Finish = std::function<void(MpvRequest, int error)>;

    static constexpr int kRefused = -4; // MPV_ERROR_INVALID_PARAMETER

    MpvRequestQueue(Send send, Finish finish) : m_send(std::move(send)), m_finish(std::move(finish))
    {
    }

    // Queues the request and sends what can go; returns its id.
    quint64 enqueue(MpvRequest request);
    // mpv answered request `id`: it is finished and the next one goes.
    void answered(quint64 id, int error);
    // Drops the queued requests of one open (its first part failed).
    void dropOpen(quint64 openSerial);
    // Forgets everything; the completions still pending, to be resolved.
    std::vector<std::shared_ptr<Completion>> clear();

    bool idle() const { return !m_inFlight && m_queue.empty() && m_unanswered.empty(); }
    void setStopped(bool stopped) { m_stopped = stopped; }

private:
    void pump();

    Send m_send;
    Finish m_finish;
    std::deque<MpvRequest> m_queue;
    std::optional<MpvRequest> m_inFlight;
    // Sent without waiting for their answers, oldest first.
    std::deque<MpvRequest> m_unanswered;
    quint64 m_nextId = 0;
    bool m_stopped = false;
};

} // namespace orvanta::media
