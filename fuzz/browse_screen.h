#pragma once

// Kept apart from support.h: only this needs the browse screen's models, and
// with them the QML module; the play-list and store targets link without it.

#include "core/json.h"

namespace orvanta::fuzz {

// Everything the browse screen makes of catalogue replies without a window:
// a category page and its title cards, the home rows, the sidebar built from
// the categories and each section's filter bar with the configured areas.
// Checks what a user would notice (card texts, the fixed sidebar entries,
// the filter rows' shape) along the way.
void showOnBrowseScreen(const json::object &videoList, const json::array &categories,
                        const json::object &configReply);

} // namespace orvanta::fuzz
