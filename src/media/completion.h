#pragma once

#include <QCoreApplication>
#include <QMetaObject>
#include <QString>

#include <coroutine>
#include <memory>

namespace orvanta::media {

// A one-shot result a coroutine can co_await (held by shared_ptr, so the
// awaiter keeps it alive). The waiter is resumed from the event loop, never
// from inside resolve(): whatever resolves it (an event drain, a release)
// has returned before the awaiting code runs again.
class Completion
{
public:
    bool isDone() const { return m_done; }
    QString result() const { return m_result; }

    // The first result wins; later ones are ignored.
    void resolve(const QString &result = {})
    {
        if (m_done)
            return;
        m_done = true;
        m_result = result;
        if (auto waiter = std::exchange(m_waiter, nullptr)) {
            if (QCoreApplication *app = QCoreApplication::instance())
                QMetaObject::invokeMethod(app, [waiter] { waiter.resume(); }, Qt::QueuedConnection);
            else
                waiter.resume();
        }
    }

    struct Awaiter
    {
        std::shared_ptr<Completion> completion;
        bool await_ready() const noexcept { return completion->m_done; }
        void await_suspend(std::coroutine_handle<> waiter) noexcept { completion->m_waiter = waiter; }
        QString await_resume() const { return completion->m_result; }
    };

    // co_await Completion::wait(completion) gives its result.
    static Awaiter wait(std::shared_ptr<Completion> completion) { return Awaiter{std::move(completion)}; }

private:
    bool m_done = false;
    QString m_result;
    std::coroutine_handle<> m_waiter;
};

} // namespace orvanta::media
