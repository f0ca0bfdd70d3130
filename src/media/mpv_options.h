#pragma once

#include <QString>

struct mpv_handle;

namespace orvanta::media {

struct MpvApi;

// Sets the player's options on a core not yet initialised. Returns an empty
// text, or why a needed option was refused.
QString applyPlayerOptions(const MpvApi &api, mpv_handle *handle);

} // namespace orvanta::media
