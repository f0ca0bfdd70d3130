#pragma once

#include <QtGlobal>

#include <atomic>
#include <memory>

namespace orvanta {

// Tells an asynchronous load whether its result is still wanted.
//
// Keep one LoadGuard as a member of the object whose state the loads write,
// one per kind of load that a newer one replaces (the start-up, the content
// of a section, ...). A load takes a ticket when it begins and checks it
// after every co_await, before touching the object:
//
//     const LoadGuard::Ticket ticket = m_contentLoads.begin();
//     json::object reply = co_await Api::getVideoList(query);
//     if (!ticket)
//         co_return; // the screen has closed, or a newer load has begun
//
// A ticket stays current until its guard begins another load, drops all of
// them, or is destroyed with its owner. Checking a ticket never touches the
// owner, so it is safe after the owner has gone: this replaces the bare
// QPointer check and adds "only the newest load may write".
class LoadGuard
{
public:
    class Ticket
    {
    public:
        // A ticket of no load: never current.
        Ticket() = default;

        bool isCurrent() const
        {
            const std::shared_ptr<const std::atomic<quint64>> generation = m_generation.lock();
            return generation && generation->load() == m_number;
        }
        explicit operator bool() const { return isCurrent(); }

    private:
        friend class LoadGuard;
        Ticket(std::weak_ptr<const std::atomic<quint64>> generation, quint64 number)
            : m_generation(std::move(generation)), m_number(number)
        {
        }

        std::weak_ptr<const std::atomic<quint64>> m_generation;
        quint64 m_number = 0;
    };

    LoadGuard() = default;
    // Two owners must never share one count.
    LoadGuard(const LoadGuard &) = delete;
    LoadGuard &operator=(const LoadGuard &) = delete;

    // A ticket for a load that begins now; every earlier ticket goes stale.
    Ticket begin() { return Ticket(m_generation, ++*m_generation); }

    // Every outstanding ticket goes stale; no new load begins.
    void dropAll() { ++*m_generation; }

private:
    // Atomic: a load running on another thread (the home feed) checks its
    // ticket there.
    std::shared_ptr<std::atomic<quint64>> m_generation = std::make_shared<std::atomic<quint64>>(0);
};

} // namespace orvanta
