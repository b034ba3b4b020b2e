#pragma once

#include <windows.h>

#include "window/description.h"

namespace corvane::win32 {

// The grey that a speed button leaves transparent: the colour of each glyph
// image's bottom-left pixel.
inline constexpr COLORREF kGlyphTransparent = RGB(156, 156, 156);

// The pictures, drawn once with GDI and kept for the process's life: each
// button glyph holds two images of equal size side by side (normal left,
// disabled right) on kGlyphTransparent; the program icon is 32 x 32. Null for
// Picture::None.
HBITMAP PictureBitmap(Picture picture);
// The picture as an icon, for the window's caption and taskbar entry.
HICON PictureIcon(Picture picture);

}  // namespace corvane::win32
