#include "platform.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>

#include <memory>
#include <optional>
#include <utility>

namespace orvanta::platform {

namespace {

QDBusMessage screenSaverCall(const QString &method)
{
    return QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.ScreenSaver"),
                                          QStringLiteral("/org/freedesktop/ScreenSaver"),
                                          QStringLiteral("org.freedesktop.ScreenSaver"), method);
}

void uninhibit(uint cookie)
{
    // After the application object is gone (a lock destroyed at exit) the bus
    // is going too, and the screen saver drops our requests with it.
    if (!QCoreApplication::instance())
        return;
    QDBusMessage call = screenSaverCall(QStringLiteral("UnInhibit"));
    call << cookie;
    QDBusConnection::sessionBus().send(call); // nothing to do with the answer
}

// Shared with the Inhibit reply still on its way, which may arrive after the
// request was dropped or the lock destroyed: the reply then releases its cookie.
struct InhibitState
{
    bool wanted = false;
    bool pending = false;
    std::optional<uint> cookie;
};

// The freedesktop screen-saver inhibit call, sent without waiting on the UI
// thread; desktops without the service simply keep their normal blanking.
class DBusWakeLock final : public WakeLock
{
public:
    ~DBusWakeLock() override { setKeepAwake(false); }

    void setKeepAwake(bool keepAwake) override
    {
        m_state->wanted = keepAwake;
        if (keepAwake) {
            if (!m_state->cookie && !m_state->pending)
                inhibit();
        } else if (m_state->cookie) {
            uninhibit(*std::exchange(m_state->cookie, std::nullopt));
        }
    }

private:
    void inhibit()
    {
        QDBusConnection bus = QDBusConnection::sessionBus();
        if (!bus.isConnected())
            return;
        QDBusMessage call = screenSaverCall(QStringLiteral("Inhibit"));
        call << QStringLiteral("Orvanta") << QStringLiteral("Playing video");
        m_state->pending = true;
        auto *watcher = new QDBusPendingCallWatcher(bus.asyncCall(call), QCoreApplication::instance());
        QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher,
                         [state = m_state](QDBusPendingCallWatcher *finished) {
                             finished->deleteLater();
                             state->pending = false;
                             const QDBusPendingReply<uint> reply = *finished;
                             if (reply.isError())
                                 return;
                             if (state->wanted)
                                 state->cookie = reply.value();
                             else
                                 uninhibit(reply.value());
                         });
    }

    std::shared_ptr<InhibitState> m_state = std::make_shared<InhibitState>();
};

} // namespace

std::unique_ptr<WakeLock> makeWakeLock()
{
    return std::make_unique<DBusWakeLock>();
}

} // namespace orvanta::platform
