#pragma once

namespace orvanta {

// What a key does on the player screen beyond the focus navigation and the
// player area's Enter.
enum class PlayerCommand {
    None,
    VolumeUp,
    VolumeDown,
    Mute,
    TogglePlay,
    Play,
    Pause,
    NextEpisode,
    PreviousEpisode,
    FullScreen,
};

PlayerCommand playerCommandFor(int key);

} // namespace orvanta
