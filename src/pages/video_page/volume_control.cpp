/*
 * Carries volume requests to the engine, with m_target as the shared record of the last level
 * asked for. User changes are clamped, sent to the engine, stored and announced by a hint, while
 * the stored level is applied silently. Without an engine, none of these reaches the store or the
 * screen.
 */
#include "volume_control.h"

#include "core/console.h"
#include "store/persisted_keys.h"

#include <algorithm>
#include <exception>

namespace orvanta {

QCoro::Task<> VolumeControl::applyStored()
{
    QPointer<VolumeControl> self(this);
    std::optional<int> stored;
    try {
        stored = co_await store::loadVolume();
    } catch (const std::exception &e) {
        console::line(QStringLiteral("Volume Read Error: ") + QString::fromUtf8(e.what()));
    }
    // The wait above lets other code run, so self is tested first: the other fields can be read
    // only while the object lives.
    if (!self || !m_engine || m_touched || !stored)
        co_return;
    m_target = *stored;
    m_engine->setVolume(m_target);
}

void VolumeControl::setVolume(int volume)
{
    if (!m_engine)
        return;
    m_touched = true;
    m_target = std::clamp(volume, 0, 100);
    m_engine->setVolume(m_target);
    remember(m_target);
    emit hint(QStringLiteral("音量 %1%").arg(m_target));
}

void VolumeControl::changeVolume(int steps)
{
    if (!m_engine)
        return;
    m_touched = true;
    const int from = m_target >= 0 ? m_target : m_engine->volume();
    // From 98, one step up gives 103, clamped to 100.
    m_target = std::clamp(from + steps * kStep, 0, 100);
    m_engine->setVolume(m_target);
    if (m_engine->muted() && steps > 0)
        m_engine->setMuted(false);
    remember(m_target);
    emit hint(QStringLiteral("音量 %1%").arg(m_target));
}

void VolumeControl::toggleMute()
{
    if (!m_engine)
        return;
    const bool muted = !m_engine->muted();
    m_engine->setMuted(muted);
    const int volume = m_target >= 0 ? m_target : m_engine->volume();
    emit hint(muted ? QStringLiteral("已静音") : QStringLiteral("音量 %1%").arg(volume));
}

void VolumeControl::remember(int volume)
{
    store::saveVolume(volume);
}

} // namespace orvanta
