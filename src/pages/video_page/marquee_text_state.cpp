#include "marquee_text_state.h"

namespace orvanta {

MarqueeTextState::MarqueeTextState(QObject *parent) : QObject(parent)
{
    m_delay.setSingleShot(true);
    m_delay.setInterval(kStartDelayMs);
    connect(&m_delay, &QTimer::timeout, this, &MarqueeTextState::startScrolling);
    m_tick.setInterval(kTickMs);
    // Even steps matter more here than batched wakeups.
    m_tick.setTimerType(Qt::PreciseTimer);
    connect(&m_tick, &QTimer::timeout, this, &MarqueeTextState::step);
}

void MarqueeTextState::setContentWidth(qreal width)
{
    if (qFuzzyCompare(width, m_contentWidth))
        return;
    m_contentWidth = width;
    emit geometryChanged();
}

void MarqueeTextState::setViewWidth(qreal width)
{
    if (qFuzzyCompare(width, m_viewWidth))
        return;
    m_viewWidth = width;
    emit geometryChanged();
}

void MarqueeTextState::setShown(bool shown)
{
    if (shown == m_shown)
        return;
    m_shown = shown;
    emit shownChanged();
    if (shown && m_begun && !m_delay.isActive() && !m_tick.isActive())
        m_delay.start();
}

void MarqueeTextState::begin()
{
    m_begun = true;
    if (!m_delay.isActive() && !m_tick.isActive())
        m_delay.start();
}

void MarqueeTextState::startScrolling()
{
    if (!m_shown)
        return;
    m_tick.start();
    emit scrollingChanged();
}

void MarqueeTextState::step()
{
    if (!m_shown)
        return;
    const qreal max = m_contentWidth - m_viewWidth;
    if (max <= 0)
        return;
    m_offset += kStep;
    if (m_offset >= max)
        m_offset = 0;
    emit offsetChanged();
}

} // namespace orvanta
