/*
 * Maps Qt key codes to player commands in one switch, so several keys can share a command and an
 * unlisted key gives None.
 */
#include "player_keys.h"

#include <Qt>

namespace orvanta {

PlayerCommand playerCommandFor(int key)
{
    switch (key) {
    case Qt::Key_Plus:
    case Qt::Key_Equal: // "+" without Shift
    case Qt::Key_VolumeUp:
        return PlayerCommand::VolumeUp;
    case Qt::Key_Minus:
    case Qt::Key_VolumeDown:
        return PlayerCommand::VolumeDown;
    case Qt::Key_M:
    case Qt::Key_VolumeMute:
        return PlayerCommand::Mute;
    case Qt::Key_MediaTogglePlayPause:
        return PlayerCommand::TogglePlay;
    // Separate from the toggle, so that Play can leave an episode that is already playing alone.
    case Qt::Key_MediaPlay:
        return PlayerCommand::Play;
    case Qt::Key_MediaPause:
    // Stop only pauses, so the episode stays open.
    case Qt::Key_MediaStop:
        return PlayerCommand::Pause;
    case Qt::Key_MediaNext:
        return PlayerCommand::NextEpisode;
    case Qt::Key_MediaPrevious:
        return PlayerCommand::PreviousEpisode;
    case Qt::Key_F:
    case Qt::Key_F11:
        return PlayerCommand::FullScreen;
    default:
        return PlayerCommand::None;
    }
}

} // namespace orvanta
