#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QQuickWindow>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

namespace orvanta {

// Drives the announcement line: after a short pause the row moves left at a
// steady pace and jumps back to the start at the end of its range. Only the
// offset changes, so only the row moves.
//
// Every step draws the whole window again, which in software costs as much
// as a video frame. So the line rides along with the frames the window is
// about to draw anyway (the video's, while it plays: frameComing()), and only
// when none come does it ask for a frame of its own, at a modest rate. The
// offset is kept in whole pixels, so a step that would not move one asks for
// nothing.
class MarqueeTextState : public QObject, public QQmlParserStatus
{
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)
    Q_PROPERTY(qreal contentWidth READ contentWidth WRITE setContentWidth NOTIFY geometryChanged)
    Q_PROPERTY(qreal viewWidth READ viewWidth WRITE setViewWidth NOTIFY geometryChanged)
    // Device pixels to a unit: the offset is a whole number of them.
    Q_PROPERTY(qreal pixelsPerUnit READ pixelsPerUnit WRITE setPixelsPerUnit NOTIFY geometryChanged)
    Q_PROPERTY(bool shown READ shown WRITE setShown NOTIFY shownChanged)
    // Scrolling stops while this window is hidden or minimised.
    Q_PROPERTY(QQuickWindow *window READ window WRITE setWindow NOTIFY windowChanged)
    Q_PROPERTY(qreal offset READ offset NOTIFY offsetChanged)
    Q_PROPERTY(bool scrolling READ scrolling NOTIFY scrollingChanged)

public:
    static constexpr int kStartDelayMs = 500;
    static constexpr qreal kUnitsPerSecond = 50.0;
    // How often the line moves when it is all the window draws.
    static constexpr int kIdleStepMs = 150;

    explicit MarqueeTextState(QObject *parent = nullptr);

    qreal contentWidth() const { return m_contentWidth; }
    void setContentWidth(qreal width);
    qreal viewWidth() const { return m_viewWidth; }
    void setViewWidth(qreal width);
    qreal pixelsPerUnit() const { return m_pixelsPerUnit; }
    void setPixelsPerUnit(qreal pixels);
    bool shown() const { return m_shown; }
    void setShown(bool shown);
    QQuickWindow *window() const { return m_window; }
    void setWindow(QQuickWindow *window);
    qreal offset() const { return m_offset; }
    bool scrolling() const { return m_scrolling; }

    // Starts the delay before scrolling; the screen calls it once. A line
    // hidden then (an announcement that had not come yet) starts the delay
    // again when it shows.
    void begin();
    // Moves the row to where it is after scrolling for that long.
    void advanceTo(qint64 scrolledMs);
    // The window will draw a frame for something else: the row moves in it,
    // and asks for none of its own until such frames stop.
    Q_INVOKABLE void frameComing();

    void classBegin() override {}
    void componentComplete() override { begin(); }

signals:
    void geometryChanged();
    void shownChanged();
    void windowChanged();
    void offsetChanged();
    void scrollingChanged();

private:
    void startScrolling();
    void stopScrolling();
    // Scrolling goes on only while the line can be seen.
    bool canScroll() const;
    void updateRunning();
    void advance();

    qreal m_contentWidth = 0;
    qreal m_viewWidth = 0;
    qreal m_pixelsPerUnit = 1;
    bool m_shown = true;
    bool m_begun = false;
    bool m_scrolling = false;
    qreal m_offset = 0;
    // Time scrolled before the last stop, and the clock since the restart.
    qint64 m_scrolledMs = 0;
    QElapsedTimer m_clock;
    QTimer m_delay;
    QTimer m_idleStep;
    QPointer<QQuickWindow> m_window;
    QMetaObject::Connection m_visibility;
};

} // namespace orvanta
