#include "platform.h"

#include "common/console.h"

#include <QDBusConnection>
#include <QDBusInterface>
#include <QDBusReply>

namespace orvanta::platform {

namespace {

// The freedesktop screen-saver inhibit call; desktops without the service
// simply keep their normal blanking.
class DBusWakeLock final : public WakeLock
{
public:
    void setKeepAwake(bool keepAwake) override
    {
        if (keepAwake == (m_cookie != 0))
            return;
        QDBusInterface screenSaver(QStringLiteral("org.freedesktop.ScreenSaver"),
                                   QStringLiteral("/org/freedesktop/ScreenSaver"),
                                   QStringLiteral("org.freedesktop.ScreenSaver"), QDBusConnection::sessionBus());
        if (!screenSaver.isValid())
            return;
        if (keepAwake) {
            QDBusReply<uint> reply = screenSaver.call(QStringLiteral("Inhibit"), QStringLiteral("Orvanta"),
                                                      QStringLiteral("Playing video"));
            if (reply.isValid())
                m_cookie = reply.value();
        } else {
            screenSaver.call(QStringLiteral("UnInhibit"), m_cookie);
            m_cookie = 0;
        }
    }

private:
    uint m_cookie = 0;
};

} // namespace

std::unique_ptr<WakeLock> makeWakeLock()
{
    return std::make_unique<DBusWakeLock>();
}

} // namespace orvanta::platform
