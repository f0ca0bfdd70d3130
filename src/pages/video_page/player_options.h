#pragma once

#include "media/media_engine.h"

#include <QCoroTask>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// What the player's options do beyond playing: the track and speed chips,
// the intro and outro marks of a title, and the rules that use them.
namespace orvanta::player {

// ---- Tracks.

// A language code as a viewer reads it ("eng": 英语); a code not known is
// kept, "und" (not said) gives nothing.
QString languageName(const QString &code);
// A chip's text: the track's title, else its language, else "音轨 N" or
// "字幕 N" (N counts the tracks of its kind from 1).
QString trackLabel(const media::MediaTrack &track, int ordinal);
QList<media::MediaTrack> tracksOfKind(const QList<media::MediaTrack> &tracks, media::MediaTrack::Kind kind);

// What the user chose for a kind, kept for the rest of the screen's life so
// that the next episode plays the same language.
struct TrackChoice
{
    bool made = false;
    bool off = false; // subtitles: none
    QString language;
    QString title;
};
TrackChoice choiceFor(const media::MediaTrack *track);
// The id to select in a new file for that choice: 0 for none, nothing when
// no choice was made or the file has no such track (mpv's own pick stays).
std::optional<int> trackFor(const QList<media::MediaTrack> &tracks, media::MediaTrack::Kind kind,
                            const TrackChoice &choice);

// ---- Speed.

inline constexpr double kSpeeds[] = {0.5, 0.75, 1.0, 1.25, 1.5, 2.0};
QStringList speedLabels();
// The chip of that speed, -1 for none of them.
int speedIndex(double speed);

// ---- Intro and outro, per title, in whole seconds; 0: not set.

struct SkipMarks
{
    qint64 intro = 0;
    qint64 outro = 0;
    bool operator==(const SkipMarks &) const = default;
};

QString skipKey(const QString &videoId);
// The stored text: a JSON object with "intro" and "outro" where they are set.
QString encodeSkipMarks(const SkipMarks &marks);
// Marks that are not a whole number of seconds above 0 are dropped.
SkipMarks decodeSkipMarks(const QString &text);
// None stored, or a store that cannot be read (with a console line): no marks.
QCoro::Task<SkipMarks> loadSkipMarks(QString videoId);
// Both unset removes the key.
QCoro::Task<bool> saveSkipMarks(QString videoId, SkipMarks marks);

// Where a fresh episode starts: at the intro's end unless the stored resume
// position is later.
qint64 startPosition(qint64 resumeAt, const SkipMarks &marks);
// Playback reached the outro: the episode counts as ended.
bool reachedOutro(double position, const SkipMarks &marks);
// "片头 01:25" once set, "设为片头" before.
QString introLabel(const SkipMarks &marks);
QString outroLabel(const SkipMarks &marks);

} // namespace orvanta::player
