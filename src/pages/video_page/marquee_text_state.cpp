/*
 * Moves a line of text by publishing an offset worked out from elapsed time, so the pace does not
 * depend on how often a step comes. begin(), setShown() and the window's visibility changes lead
 * to updateRunning(), which either arms the start delay or stops the scroll. When the delay runs
 * out, startScrolling() starts the clock and the step timer. Steps then come from that timer or
 * from frameComing(), and both reach advanceTo() with the total time scrolled.
 */
#include "marquee_text_state.h"

#include <cmath>

namespace orvanta {

MarqueeTextState::MarqueeTextState(QObject *parent) : QObject(parent)
{
    m_delay.setSingleShot(true);
    m_delay.setInterval(kStartDelayMs);
    connect(&m_delay, &QTimer::timeout, this, &MarqueeTextState::startScrolling);
    m_idleStep.setInterval(kIdleStepMs);
    // Even steps matter more here than batched wakeups.
    m_idleStep.setTimerType(Qt::PreciseTimer);
    connect(&m_idleStep, &QTimer::timeout, this, &MarqueeTextState::advance);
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

void MarqueeTextState::setPixelsPerUnit(qreal pixels)
{
    // Written as a negation so that NaN is turned away along with zero and negatives: advanceTo()
    // divides by this value.
    if (!(pixels > 0) || qFuzzyCompare(pixels, m_pixelsPerUnit))
        return;
    m_pixelsPerUnit = pixels;
    emit geometryChanged();
}

void MarqueeTextState::setShown(bool shown)
{
    if (shown == m_shown)
        return;
    m_shown = shown;
    emit shownChanged();
    updateRunning();
}

void MarqueeTextState::setWindow(QQuickWindow *window)
{
    if (window == m_window)
        return;
    // The former window must go first, or its visibility changes would still start and stop the
    // line.
    disconnect(m_visibility);
    m_window = window;
    if (window)
        m_visibility = connect(window, &QWindow::visibilityChanged, this, &MarqueeTextState::updateRunning);
    emit windowChanged();
    updateRunning();
}

bool MarqueeTextState::canScroll() const
{
    if (!m_shown)
        return false;
    // Without a window, the shown flag alone decides.
    if (!m_window)
        return true;
    const QWindow::Visibility visibility = m_window->visibility();
    return visibility != QWindow::Hidden && visibility != QWindow::Minimized;
}

void MarqueeTextState::begin()
{
    m_begun = true;
    updateRunning();
}

void MarqueeTextState::updateRunning()
{
    if (!canScroll()) {
        m_delay.stop();
        stopScrolling();
    } else if (m_begun && !m_scrolling && !m_delay.isActive()) {
        // A delay already running is left alone, so repeated visibility changes do not push the
        // start back.
        m_delay.start();
    }
}

void MarqueeTextState::startScrolling()
{
    if (!canScroll() || m_scrolling)
        return;
    m_scrolling = true;
    m_clock.start();
    m_idleStep.start();
    emit scrollingChanged();
}

void MarqueeTextState::stopScrolling()
{
    if (!m_scrolling)
        return;
    // The run's time is banked because startScrolling() restarts the clock at zero; the next run
    // then goes on from where this one stopped.
    m_scrolledMs += m_clock.elapsed();
    m_scrolling = false;
    m_idleStep.stop();
    emit scrollingChanged();
}

void MarqueeTextState::advance()
{
    if (m_scrolling)
        advanceTo(m_scrolledMs + m_clock.elapsed());
}

void MarqueeTextState::frameComing()
{
    if (!m_scrolling)
        return;
    advance();
    // Restarting the timer begins its interval again, so it does not fire while frames come closer
    // together than kIdleStepMs.
    m_idleStep.start();
}

void MarqueeTextState::advanceTo(qint64 scrolledMs)
{
    const qreal max = m_contentWidth - m_viewWidth;
    // A text that fits has no range to scroll, and a zero range would make fmod() return NaN.
    if (max <= 0)
        return;
    // At the end of its range the row starts over from the beginning.
    const qreal units = std::fmod(qreal(scrolledMs) * kUnitsPerSecond / 1000.0, max);
    // Rounds down to a whole device pixel. With a range of 100 and 1.5 pixels to a unit, 3010 ms
    // is 150.5 units, wrapped to 50.5; that is 75.75 pixels, cut to 75, so the offset is 50.
    const qreal offset = std::floor(units * m_pixelsPerUnit) / m_pixelsPerUnit;
    if (offset == m_offset)
        return;
    m_offset = offset;
    emit offsetChanged();
}

} // namespace orvanta
