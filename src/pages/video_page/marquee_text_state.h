#pragma once

#include <QObject>
#include <QQmlParserStatus>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

namespace orvanta {

// Drives the announcement line: after a short pause it moves the row left by
// a fixed step on every tick and jumps back to the start at the end of its
// range. Only the offset changes, so only the row moves.
class MarqueeTextState : public QObject, public QQmlParserStatus
{
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)
    Q_PROPERTY(qreal contentWidth READ contentWidth WRITE setContentWidth NOTIFY geometryChanged)
    Q_PROPERTY(qreal viewWidth READ viewWidth WRITE setViewWidth NOTIFY geometryChanged)
    Q_PROPERTY(bool shown READ shown WRITE setShown NOTIFY shownChanged)
    Q_PROPERTY(qreal offset READ offset NOTIFY offsetChanged)
    Q_PROPERTY(bool scrolling READ scrolling NOTIFY scrollingChanged)

public:
    static constexpr int kStartDelayMs = 500;
    static constexpr int kTickMs = 40;
    static constexpr qreal kStep = 2.0;

    explicit MarqueeTextState(QObject *parent = nullptr);

    qreal contentWidth() const { return m_contentWidth; }
    void setContentWidth(qreal width);
    qreal viewWidth() const { return m_viewWidth; }
    void setViewWidth(qreal width);
    bool shown() const { return m_shown; }
    void setShown(bool shown);
    qreal offset() const { return m_offset; }
    bool scrolling() const { return m_tick.isActive(); }

    // Starts the delay before scrolling; the screen calls it once. A line
    // hidden then (an announcement that had not come yet) starts the delay
    // again when it shows.
    void begin();
    // One tick, as the timer runs it.
    void step();

    void classBegin() override {}
    void componentComplete() override { begin(); }

signals:
    void geometryChanged();
    void shownChanged();
    void offsetChanged();
    void scrollingChanged();

private:
    void startScrolling();

    qreal m_contentWidth = 0;
    qreal m_viewWidth = 0;
    bool m_shown = true;
    bool m_begun = false;
    qreal m_offset = 0;
    QTimer m_delay;
    QTimer m_tick;
};

} // namespace orvanta
