#pragma once

class QQmlEngine;

namespace orvanta::app {

// Posters come through managers that share one bounded disk cache and load
// only web addresses; anything else fails like a broken image.
void installImageNetwork(QQmlEngine &engine);

} // namespace orvanta::app
