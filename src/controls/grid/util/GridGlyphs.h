#pragma once
// The grid's own glyphs, drawn once at their resource sizes: "XGRCHK01".."XGRCHK08",
// "XGRRAD01".."XGRRAD08", "XPNODEO", "XPNODEC", "XGRLEAFOPEN", "XGRLEAFCLOSE", "XGRFILT".
// They are the program's picture resources: DrawResourceBitmapTransparent finds them by name.
#include "platform/draw/Canvas.h"

#include <QString>

namespace controls::grid {

// An unknown name gives an empty bitmap.
const platform::Bitmap& GridGlyph(const QString& name);

} // namespace controls::grid
