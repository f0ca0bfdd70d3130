#pragma once

#include <QtGlobal>

class QQmlEngine;

namespace orvanta::app {

// A poster's body past this is aborted ("Picture Too Large: ..." on the
// console) and the picture shown as failed.
constexpr qint64 kMaxPictureBytes = 10 * 1024 * 1024;
// A picture whose header declares more pixels is refused before decoding.
constexpr qint64 kMaxPicturePixels = 6000 * 6000;

// Posters come through managers that share one bounded disk cache and load
// only web addresses; anything else fails like a broken image. One download
// runs per address at a time, however many cards ask for it.
void installImageNetwork(QQmlEngine &engine);

} // namespace orvanta::app
