/*
 * Moves each request from the waiting queue to mpv and on to the finish callback. A request that
 * blocks the queue sits in the in-flight slot until answered; the others wait in a side list,
 * matched by id. Enqueueing and the in-flight answer both drive the same send loop.
 */
#include "mpv_request_queue.h"

#include <algorithm>

namespace orvanta::media {

quint64 MpvRequestQueue::enqueue(MpvRequest request)
{
    request.id = ++m_nextId;
    // Copied first because the request is moved away, and may even be finished before this
    // returns.
    const quint64 id = request.id;
    m_queue.push_back(std::move(request));
    pump();
    return id;
}

namespace {

bool waitsForAnswer(MpvRequest::Kind kind)
{
    return kind != MpvRequest::Kind::Headers && kind != MpvRequest::Kind::Unpause;
}

} // namespace

void MpvRequestQueue::pump()
{
    while (!m_stopped && !m_inFlight && !m_queue.empty()) {
        MpvRequest next = std::move(m_queue.front());
        m_queue.pop_front();
        if (!m_send(next)) {
            // Refused outright; no answer will come.
            m_finish(std::move(next), kRefused);
            continue;
        }
        // With Headers 1, Unpause 2, Load 3 and Seek 4 queued, 1 to 3 go at once and 4 stays until
        // 3 is answered.
        if (waitsForAnswer(next.kind)) {
            m_inFlight = std::move(next);
            return;
        }
        m_unanswered.push_back(std::move(next));
    }
}

void MpvRequestQueue::answered(quint64 id, int error)
{
    const auto unanswered =
        std::find_if(m_unanswered.begin(), m_unanswered.end(), [id](const MpvRequest &r) { return r.id == id; });
    if (unanswered != m_unanswered.end()) {
        MpvRequest done = std::move(*unanswered);
        m_unanswered.erase(unanswered);
        m_finish(std::move(done), error);
        return;
    }
    // Ids are not reused, so a late answer to a cleared request matches nothing.
    if (!m_inFlight || m_inFlight->id != id)
        return;
    MpvRequest done = std::move(*m_inFlight);
    // Emptied before the callback, which may then enqueue and send.
    m_inFlight.reset();
    m_finish(std::move(done), error);
    pump();
}

void MpvRequestQueue::dropOpen(quint64 openSerial)
{
    // A request already sent stays and still gets its answer.
    std::erase_if(m_queue, [&](const MpvRequest &queued) { return queued.openSerial == openSerial; });
}

std::vector<std::shared_ptr<Completion>> MpvRequestQueue::clear()
{
    std::vector<std::shared_ptr<Completion>> pending;
    if (m_inFlight && m_inFlight->done)
        pending.push_back(m_inFlight->done);
    for (const MpvRequest &request : m_unanswered)
        if (request.done)
            pending.push_back(request.done);
    m_unanswered.clear();
    for (const MpvRequest &request : m_queue)
        if (request.done)
            pending.push_back(request.done);
    m_inFlight.reset();
    m_queue.clear();
    return pending;
}

} // namespace orvanta::media
