#pragma once

class QQmlEngine;

namespace orvanta::app {

// The program's own pictures as "image://own/<file>", each from the
// resources' picture folder in a texture of its own. A picture the texture
// atlas would take makes the scene graph allocate and clear the whole atlas,
// 8 MB, on the frame that first shows it: the first frame's logo need not pay
// that, the posters do later anyway.
void installOwnPictures(QQmlEngine &engine);

} // namespace orvanta::app
