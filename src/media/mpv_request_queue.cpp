#include "mpv_request_queue.h"

#include <algorithm>

namespace orvanta::media {

quint64 MpvRequestQueue::enqueue(MpvRequest request)
{
    // A load still waiting is dropped by a stop or a newer open behind it:
    // loading and at once stopping it comes to the same, and a surface that
    // never draws (hidden before its first frame) must not hold every later
    // call back.
    const bool supersedes = request.kind == MpvRequest::Kind::Stop || request.kind == MpvRequest::Kind::Headers;
    if (supersedes && !m_inFlight && !m_queue.empty() && m_queue.front().kind == MpvRequest::Kind::Load &&
        m_loadsHeld()) {
        const MpvRequest dropped = std::move(m_queue.front());
        m_queue.pop_front();
        if (dropped.done)
            dropped.done->resolve();
    }
    request.id = ++m_nextId;
    const quint64 id = request.id;
    m_queue.push_back(std::move(request));
    pump();
    return id;
}

void MpvRequestQueue::pump()
{
    while (!m_stopped && !m_inFlight && !m_queue.empty()) {
        if (m_queue.front().kind == MpvRequest::Kind::Load && m_loadsHeld())
            return; // pumped again when loads may go
        m_inFlight = std::move(m_queue.front());
        m_queue.pop_front();
        if (m_send(*m_inFlight))
            return;
        // Refused outright; no answer will come.
        MpvRequest refused = std::move(*m_inFlight);
        m_inFlight.reset();
        m_finish(std::move(refused), kRefused);
    }
}

void MpvRequestQueue::answered(quint64 id, int error)
{
    if (!m_inFlight || m_inFlight->id != id)
        return;
    MpvRequest done = std::move(*m_inFlight);
    m_inFlight.reset();
    m_finish(std::move(done), error);
    pump();
}

void MpvRequestQueue::dropOpen(quint64 openSerial)
{
    std::erase_if(m_queue, [&](const MpvRequest &queued) { return queued.openSerial == openSerial; });
}

std::vector<std::shared_ptr<Completion>> MpvRequestQueue::clear()
{
    std::vector<std::shared_ptr<Completion>> pending;
    if (m_inFlight && m_inFlight->done)
        pending.push_back(m_inFlight->done);
    for (const MpvRequest &request : m_queue)
        if (request.done)
            pending.push_back(request.done);
    m_inFlight.reset();
    m_queue.clear();
    return pending;
}

} // namespace orvanta::media
