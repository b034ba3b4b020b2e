/*
 * Draws the toolkit's pictures with GDI into 32-bit device-independent bitmaps. Button glyphs are
 * painted twice by MakeGlyph, side by side, once in colour and once etched in greys. The program
 * icon is a single 32 x 32 picture. Each PaintImage callback draws one image from the origin, and
 * MakeGlyph moves the viewport for the disabled copy. PictureBitmap and PictureIcon remember their
 * handle per Picture in function-static maps that are never freed. PictureIcon builds its icon
 * from PictureBitmap's bitmap.
 */
#include "toolkit/win32/images.h"

#include <array>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace corvane::win32 {

namespace {

// How one image of a glyph is painted: in colour for the enabled button, etched
// in greys for the disabled one.
enum class Look { Normal, Disabled };

constexpr COLORREF kOutline = RGB(24, 24, 40);
constexpr COLORREF kEtchLight = RGB(255, 255, 255);
constexpr COLORREF kEtchDark = RGB(96, 96, 96);
constexpr int kArrowSize = 28;
constexpr int kWordWidth = 97;
constexpr int kWordHeight = 24;

using PaintImage = std::function<void(HDC, Look)>;

// A positive height makes a bottom-up bitmap. The fill gives every pixel a known colour before
// anything is painted on it.
HBITMAP NewBitmap(int width, int height, COLORREF fill) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (bitmap == nullptr) {
        return nullptr;
    }
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ previous = SelectObject(dc, bitmap);
    HBRUSH brush = CreateSolidBrush(fill);
    const RECT all{0, 0, width, height};
    FillRect(dc, &all, brush);
    DeleteObject(brush);
    // The bitmap is selected out before the DC is deleted, so it can be selected into another DC
    // later.
    SelectObject(dc, previous);
    DeleteDC(dc);
    return bitmap;
}

// Paints both images on the grey, the disabled one to the right of the other.
HBITMAP MakeGlyph(int imageWidth, int imageHeight, const PaintImage& paint) {
    // An arrow glyph of 28 x 28 becomes a 56 x 28 bitmap, entirely kGlyphTransparent until
    // painted.
    HBITMAP bitmap = NewBitmap(imageWidth * 2, imageHeight, kGlyphTransparent);
    if (bitmap == nullptr) {
        return nullptr;
    }
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ previous = SelectObject(dc, bitmap);
    paint(dc, Look::Normal);
    // Moving the viewport origin by imageWidth lets the same coordinates paint the right half.
    SetViewportOrgEx(dc, imageWidth, 0, nullptr);
    paint(dc, Look::Disabled);
    SetViewportOrgEx(dc, 0, 0, nullptr);
    SelectObject(dc, previous);
    DeleteDC(dc);
    return bitmap;
}

using Points = std::vector<POINT>;

Points Shifted(const Points& points, int dx, int dy) {
    Points moved = points;
    for (POINT& point : moved) {
        point.x += dx;
        point.y += dy;
    }
    return moved;
}

Points Mirrored(const Points& points) {
    Points mirrored = points;
    for (POINT& point : mirrored) {
        // Reflects about x = 14. For example, x 7 becomes 21.
        point.x = kArrowSize - point.x;
    }
    return mirrored;
}

void Polyline(HDC dc, const Points& points, COLORREF colour, int width) {
    const LOGBRUSH brush{BS_SOLID, colour, 0};
    // A geometric pen with round caps and joins gives thick strokes rounded ends. A cosmetic pen
    // is only one pixel wide.
    HPEN pen = ExtCreatePen(PS_GEOMETRIC | PS_SOLID | PS_ENDCAP_ROUND | PS_JOIN_ROUND,
                            static_cast<DWORD>(width), &brush, 0, nullptr);
    HGDIOBJ previous = SelectObject(dc, pen);
    ::Polyline(dc, points.data(), static_cast<int>(points.size()));
    SelectObject(dc, previous);
    DeleteObject(pen);
}

// Strokes each of `lines` in `colour` over a wider dark stroke, or etched when disabled.
void StrokeLines(HDC dc, Look look, const std::vector<Points>& lines, COLORREF colour) {
    // Every outline or etch stroke is laid down before any coloured stroke, so no outline covers
    // another line's colour where lines cross.
    for (const Points& line : lines) {
        if (look == Look::Normal) {
            Polyline(dc, line, kOutline, 5);
        } else {
            // The disabled look is a white stroke one pixel down and right, with the dark grey
            // stroke drawn over it in the second loop.
            Polyline(dc, Shifted(line, 1, 1), kEtchLight, 3);
        }
    }
    for (const Points& line : lines) {
        Polyline(dc, line, look == Look::Normal ? colour : kEtchDark, 3);
    }
}

void Polygon(HDC dc, const Points& points, COLORREF fill, COLORREF outline) {
    HPEN pen = CreatePen(PS_SOLID, 1, outline);
    HBRUSH brush = CreateSolidBrush(fill);
    HGDIOBJ previousPen = SelectObject(dc, pen);
    HGDIOBJ previousBrush = SelectObject(dc, brush);
    ::Polygon(dc, points.data(), static_cast<int>(points.size()));
    SelectObject(dc, previousPen);
    SelectObject(dc, previousBrush);
    DeleteObject(pen);
    DeleteObject(brush);
}

// Fills each of `shapes` in `fill` with a dark outline, or etched when disabled.
void FillShapes(HDC dc, Look look, const std::vector<Points>& shapes, COLORREF fill) {
    for (const Points& shape : shapes) {
        if (look == Look::Normal) {
            Polygon(dc, shape, fill, kOutline);
        } else {
            // The same etch as for lines: a white copy offset by one pixel, then the grey shape on
            // top.
            Polygon(dc, Shifted(shape, 1, 1), kEtchLight, kEtchLight);
            Polygon(dc, shape, kEtchDark, kEtchDark);
        }
    }
}

std::vector<Points> Chevrons(bool left) {
    std::vector<Points> lines;
    // Two chevrons 7 pixels apart: (7,7)-(14,14)-(7,21) and (14,7)-(21,14)-(14,21). Mirrored, the
    // first becomes (21,7)-(14,14)-(21,21).
    for (const int x : {7, 14}) {
        const Points line{{x, 7}, {x + 7, 14}, {x, 21}};
        lines.push_back(left ? Mirrored(line) : line);
    }
    return lines;
}

std::vector<Points> SolidArrowsToBar(bool left) {
    std::vector<Points> shapes;
    for (const int x : {4, 12}) {
        // Two triangles 8 pixels wide at x 4 and x 12, and then a bar over x 20 to 23. Mirrored,
        // the bar spans x 5 to 8 on the left.
        shapes.push_back({{x, 7}, {x + 8, 14}, {x, 21}});
    }
    shapes.push_back({{20, 7}, {23, 7}, {23, 21}, {20, 21}});
    if (left) {
        for (Points& shape : shapes) {
            shape = Mirrored(shape);
        }
    }
    return shapes;
}

constexpr std::array<COLORREF, 6> kLetterColours = {RGB(230, 40, 40),  RGB(250, 140, 0),
                                                    RGB(245, 215, 0),  RGB(40, 200, 60),
                                                    RGB(40, 110, 240), RGB(170, 70, 220)};

// A word in coloured letters with a dark outline, or etched when disabled.
HBITMAP WordGlyph(const std::string& word) {
    return MakeGlyph(kWordWidth, kWordHeight, [&word](HDC dc, Look look) {
        // The negative height asks for a 19-pixel character height. Without antialiasing, every
        // pixel is either a drawn colour or the exact kGlyphTransparent grey, so no blended edge
        // pixels stay visible.
        HFONT font = CreateFontA(-19, 0, 0, 0, FW_BOLD, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                                 OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, NONANTIALIASED_QUALITY,
                                 VARIABLE_PITCH | FF_SWISS, "Arial");
        HGDIOBJ previous = SelectObject(dc, font);
        SetBkMode(dc, TRANSPARENT);
        constexpr int kGap = 2;
        std::vector<int> widths;
        int total = 0;
        // Each letter is measured on its own, because each is drawn on its own with kGap pixels
        // between letters.
        for (const char letter : word) {
            SIZE size{};
            GetTextExtentPoint32A(dc, &letter, 1, &size);
            widths.push_back(size.cx);
            total += size.cx + kGap;
        }
        // n letters have n - 1 gaps. For "Stop" that is four widths plus 3 x 2 pixels.
        total -= kGap;
        SIZE height{};
        GetTextExtentPoint32A(dc, word.c_str(), static_cast<int>(word.size()), &height);
        // The whole word's height sets the vertical centre, and the horizontal centre below uses
        // the summed widths.
        const int top = (kWordHeight - height.cy) / 2;
        int x = (kWordWidth - total) / 2;
        for (size_t i = 0; i < word.size(); ++i) {
            const char* letter = &word[i];
            if (look == Look::Normal) {
                SetTextColor(dc, kOutline);
                // Four copies offset by one pixel left, right, up and down in the outline colour
                // form a border before the coloured letter goes on top.
                for (const POINT offset : {POINT{-1, 0}, POINT{1, 0}, POINT{0, -1}, POINT{0, 1}}) {
                    TextOutA(dc, x + offset.x, top + offset.y, letter, 1);
                }
                // The colours cycle, so a seventh letter would reuse the first colour.
                SetTextColor(dc, kLetterColours[i % kLetterColours.size()]);
                TextOutA(dc, x, top, letter, 1);
            } else {
                SetTextColor(dc, kEtchLight);
                TextOutA(dc, x + 1, top + 1, letter, 1);
                SetTextColor(dc, kEtchDark);
                TextOutA(dc, x, top, letter, 1);
            }
            x += widths[i] + kGap;
        }
        SelectObject(dc, previous);
        DeleteObject(font);
    });
}

// A level meter on a dark blue tile, in the 16 colours of the classic palette.
HBITMAP ProgramIconBitmap() {
    // A 32 x 32 dark blue tile.
    HBITMAP bitmap = NewBitmap(32, 32, RGB(0, 0, 128));
    if (bitmap == nullptr) {
        return nullptr;
    }
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ previous = SelectObject(dc, bitmap);
    const auto fill = [dc](int left, int top, int width, int height, COLORREF colour) {
        HBRUSH brush = CreateSolidBrush(colour);
        const RECT area{left, top, left + width, top + height};
        FillRect(dc, &area, brush);
        DeleteObject(brush);
    };
    // A one-pixel black border on all four sides.
    fill(0, 0, 32, 1, RGB(0, 0, 0));
    fill(0, 31, 32, 1, RGB(0, 0, 0));
    fill(0, 0, 1, 32, RGB(0, 0, 0));
    fill(31, 0, 1, 32, RGB(0, 0, 0));
    // A teal baseline across row 27, under the bars.
    fill(3, 27, 26, 1, RGB(0, 128, 128));
    // Segment count per bar, left to right.
    const int levels[] = {4, 7, 6, 8, 5};
    for (int bar = 0; bar < 5; ++bar) {
        for (int segment = 0; segment < levels[bar]; ++segment) {
            // Segments 0 to 3 are green, 4 and 5 yellow, 6 and up red. The bar of level 8 ends in
            // two red segments.
            const COLORREF colour = segment >= 6   ? RGB(255, 0, 0)
                                    : segment >= 4 ? RGB(255, 255, 0)
                                                   : RGB(0, 255, 0);
            // Bars are 4 wide at a 5-pixel pitch (x 4, 9, 14, 19, 24). Segments are 2 high and
            // rise 3 pixels each from y 24, so segment 7 sits at y 3.
            fill(4 + bar * 5, 24 - segment * 3, 4, 2, colour);
        }
    }
    SelectObject(dc, previous);
    DeleteDC(dc);
    return bitmap;
}

HBITMAP Draw(Picture picture) {
    switch (picture) {
        case Picture::AddFileBtn:
            return MakeGlyph(kArrowSize, kArrowSize, [](HDC dc, Look look) {
                StrokeLines(dc, look, Chevrons(false), RGB(40, 110, 240));
            });
        case Picture::AddAllBtn:
            return MakeGlyph(kArrowSize, kArrowSize, [](HDC dc, Look look) {
                FillShapes(dc, look, SolidArrowsToBar(false), RGB(40, 200, 60));
            });
        case Picture::RemoveAllBtn:
            return MakeGlyph(kArrowSize, kArrowSize, [](HDC dc, Look look) {
                FillShapes(dc, look, SolidArrowsToBar(true), RGB(230, 40, 40));
            });
        case Picture::RemoveBtn:
            return MakeGlyph(kArrowSize, kArrowSize, [](HDC dc, Look look) {
                StrokeLines(dc, look, Chevrons(true), RGB(250, 140, 0));
            });
        case Picture::EncodeBtn:
            return WordGlyph("Encode");
        case Picture::KillEncode:
            return WordGlyph("Stop");
        case Picture::ProgramIcon:
            return ProgramIconBitmap();
        case Picture::None:
            break;
    }
    return nullptr;
}

}  // namespace

HBITMAP PictureBitmap(Picture picture) {
    // Results, nulls included, are kept for the process's life, so a failed draw is not tried
    // again.
    static std::map<Picture, HBITMAP> drawn;
    const auto found = drawn.find(picture);
    if (found != drawn.end()) {
        return found->second;
    }
    return drawn[picture] = Draw(picture);
}

HICON PictureIcon(Picture picture) {
    static std::map<Picture, HICON> icons;
    const auto found = icons.find(picture);
    if (found != icons.end()) {
        return found->second;
    }
    HICON icon = nullptr;
    if (HBITMAP colour = PictureBitmap(picture); colour != nullptr) {
        BITMAP info{};
        GetObjectA(colour, sizeof info, &info);
        // The mask is a one-bit bitmap the size of the colour bitmap.
        HBITMAP mask = CreateBitmap(info.bmWidth, info.bmHeight, 1, 1, nullptr);
        HDC dc = CreateCompatibleDC(nullptr);
        HGDIOBJ previous = SelectObject(dc, mask);
        // An all-black AND mask makes every pixel of the icon come from the colour bitmap, so the
        // icon is fully opaque.
        PatBlt(dc, 0, 0, info.bmWidth, info.bmHeight, BLACKNESS);
        SelectObject(dc, previous);
        DeleteDC(dc);
        // TRUE makes an icon rather than a cursor, so the hotspot fields are not used.
        ICONINFO parts{TRUE, 0, 0, mask, colour};
        icon = CreateIconIndirect(&parts);
        // CreateIconIndirect copies the bitmaps, so the mask can go. The colour bitmap stays in
        // PictureBitmap's cache.
        DeleteObject(mask);
    }
    return icons[picture] = icon;
}

}  // namespace corvane::win32
