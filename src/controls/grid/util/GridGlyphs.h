#pragma once
// The grid's own glyphs, drawn once at their resource sizes: "XGRCHK01".."XGRCHK08",
// "XGRRAD01".."XGRRAD08", "XPNODEO", "XPNODEC", "XGRLEAFOPEN", "XGRLEAFCLOSE", "XGRFILT".
// They are the program's picture resources: DrawResourceBitmapTransparent finds them by name.
#include "platform/draw/Canvas.h"

#include <QCursor>
#include <QString>

namespace controls::grid {

// An unknown name gives an empty bitmap.
const platform::Bitmap& GridGlyph(const QString& name);

// The cursor of middle-button panning towards dx, dy (each -1, 0 or 1; y grows downwards): an
// arrow out of a round plate in that direction, a plate without an arrow at rest (0, 0).
QCursor GridPanCursor(int dx, int dy);

} // namespace controls::grid
