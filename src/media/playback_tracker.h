#pragma once

#include <QString>

#include <optional>

namespace orvanta::media {

// The rules that turn mpv's events for one file into what a player shows:
// the position while a seek is under way, the start that counts as
// buffering, whether the file ended in failure and why. It is fed copies of
// the events and the time, and calls nothing, so every rule can be checked
// without libmpv or a display. The engine reads what changed after each
// event (the take* calls) and arms a timer for deadline().
class PlaybackTracker
{
public:
    // mpv starts a seek it accepted on its next turn; one that has not
    // started by then was refused (it only says so in its log).
    static constexpr qint64 kSeekStartMs = 1500;
    // mpv hands out a changed position after the events queued before it:
    // the restart can come first, the position it restarted at right after.
    static constexpr qint64 kRestartPositionMs = 250;
    // An end this far before the file's known length is a broken stream
    // (a server gone mid-file), not the end of the episode.
    static constexpr double kEarlyEndSeconds = 10;
    // mpv's explanation of a failure is logged after the event that ends
    // the file; on a busy machine it can take most of a second.
    static constexpr qint64 kFailureDetailMs = 1000;

    enum class EndReason { Eof, Stop, Quit, Error, Redirect };
    enum class LogLevel { Error, Warning, Other };

    // A stop: everything about the file before is dropped, a failure not
    // yet reported included (errors belong to their file).
    void forgetFile();
    // A new open: the same, and a seek now waits for the file to load.
    void fileOpening();
    // mpv accepted the load of the latest open: its next start-file event
    // names the file.
    void loadAccepted();
    void fileStarted(qint64 entry);
    // The file started last can be seeked from now on: the seek asked for
    // while it was opening, if any, to send now.
    std::optional<double> fileLoaded();

    // The target shows at once, and positions from before it are held back
    // until playback has restarted there. Returns the target when the seek
    // is to be sent now; a file still opening keeps it for fileLoaded().
    std::optional<double> seekRequested(double target);
    // mpv's answer to the seek sent last.
    void seekReplied(bool accepted, qint64 now);
    void seekStarted();
    void playbackRestarted(qint64 now);

    void timePos(std::optional<double> seconds);
    // The file's length, 0 while unknown.
    void duration(double seconds) { m_duration = seconds; }
    void eofReached(bool reached, qint64 now);
    void coreIdle(bool idle);
    void pausedForCache(bool paused);
    void fileEnded(qint64 entry, EndReason reason, const QString &error, qint64 now);
    void logLine(const QString &prefix, LogLevel level, const QString &text, qint64 now);
    // The time has reached deadline().
    void timeReached(qint64 now);

    // When timeReached() has something to do; none while nothing waits.
    std::optional<qint64> deadline() const;

    // The file mpv started last is the one the latest open asked for.
    bool startedFileWanted() const { return m_entry >= 0 && m_startedEntry == m_entry; }
    bool buffering() const { return m_pausedForCache || (m_starting && m_coreIdle); }
    bool completed() const { return m_completed; }
    // A position to notify, once each.
    std::optional<double> takePosition() { return std::exchange(m_positionDue, std::nullopt); }
    // A failure to report, once each: the reason and mpv's explanation.
    std::optional<QString> takeFailure() { return std::exchange(m_failureDue, std::nullopt); }

private:
    enum class SeekHold { None, AwaitingReply, AwaitingStart, AwaitingRestart, AwaitingPosition };

    void show(double seconds);
    void releaseSeekHold();
    void failLater(const QString &failure, qint64 now);
    void reportFailure();

    bool m_awaitingStart = false;
    qint64 m_entry = -1;
    qint64 m_startedEntry = -1;
    bool m_opening = false;
    bool m_loaded = false;
    bool m_starting = false;
    bool m_coreIdle = true;
    bool m_pausedForCache = false;
    bool m_completed = false;

    std::optional<double> m_pendingSeek;
    SeekHold m_hold = SeekHold::None;
    qint64 m_seekStartDeadline = 0;
    qint64 m_restartPositionDeadline = 0;
    // A position came since the seek started: it is from the target on.
    bool m_realSinceSeek = false;

    // Where playback really is, and what the screen was last told.
    std::optional<double> m_real;
    double m_shown = 0;
    bool m_shownOnce = false;
    std::optional<double> m_positionDue;
    // Playback has moved past the file's start: a frame was shown.
    bool m_advanced = false;
    double m_duration = 0;

    bool m_collectingDetail = false;
    QString m_networkDetail;
    QString m_errorDetail;
    std::optional<QString> m_failure;
    qint64 m_failureDeadline = 0;
    std::optional<QString> m_failureDue;
};

} // namespace orvanta::media
