/*
 * Implements a button that draws its own face. The face shows an optional glyph taken from one
 * image split into an enabled half and a disabled half, followed by a caption. SetGlyph keys out
 * each half's bottom-left colour and caches the results as pixmaps, and paintEvent then draws from
 * that cache. The caption, hint and ShowHint setters all end in UpdateHint, which derives the
 * tooltip and the accessible name and description from them. sizeHint and paintEvent use the same
 * layout: glyph, then a 4-pixel gap only when both parts exist, then caption.
 */
#include "toolkit/qt/speedbutton.h"

#include <qdrawutil.h>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionButton>
#include <algorithm>

namespace corvane::qt {

namespace {

// Horizontal gap between glyph and caption; sizeHint and paintEvent must both use it so the
// measured and drawn widths agree.
constexpr int kGlyphCaptionSpacing = 4;

}  // namespace

SpeedButton::SpeedButton(QWidget* parent) : QAbstractButton(parent), WidgetControl(this) {
    // SetOnClick may never have been called, so the handler is tested before it is run.
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (onClick_) {
            onClick_();
        }
    });
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_Hover);
    UpdateHint();
}

void SpeedButton::SetFlat(bool flat) {
    flat_ = flat;
    update();
}

QPixmap SpeedButton::TransparentImage(const QImage& image) {
    QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    if (argb.isNull()) {
        return {};
    }
    // Setting the alpha byte on both sides makes the comparison ignore alpha. For example, a key
    // of 0x00c0c0c0 and a pixel of 0xffc0c0c0 both become 0xffc0c0c0 and match.
    const QRgb transparent = argb.pixel(0, argb.height() - 1) | 0xff000000u;
    for (int y = 0; y < argb.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(argb.scanLine(y));
        for (int x = 0; x < argb.width(); ++x) {
            if ((line[x] | 0xff000000u) == transparent) {
                // Zero is fully transparent in ARGB32.
                line[x] = 0;
            }
        }
    }
    return QPixmap::fromImage(argb);
}

void SpeedButton::SetGlyph(const QImage& twoImages) {
    if (twoImages.isNull() || twoImages.width() < 2) {
        normal_ = {};
        disabled_ = {};
    } else {
        // With an odd width, the last column is dropped. For example, width 33 gives two halves of
        // 16 columns, and column 32 is never used.
        const int half = twoImages.width() / 2;
        normal_ = TransparentImage(twoImages.copy(0, 0, half, twoImages.height()));
        disabled_ = TransparentImage(twoImages.copy(half, 0, half, twoImages.height()));
    }
    // The glyph changes the size hint, so the layout is told before the repaint.
    updateGeometry();
    update();
}

void SpeedButton::SetCaption(const QString& caption) {
    setText(caption);
    UpdateHint();
}

void SpeedButton::SetHint(const QString& hint) {
    hint_ = hint;
    UpdateHint();
}

void SpeedButton::SetShowHint(bool show) {
    showHint_ = show;
    UpdateHint();
}

void SpeedButton::UpdateHint() {
    setToolTip(showHint_ ? hint_ : QString());
    // Without a caption, the hint becomes the accessible name. The accessible name does not depend
    // on ShowHint.
    setAccessibleName(text().isEmpty() ? hint_ : text());
    setAccessibleDescription(hint_);
}

QSize SpeedButton::sizeHint() const {
    QSize content = normal_.size();
    if (!text().isEmpty()) {
        const QSize caption = fontMetrics().size(Qt::TextShowMnemonic, text());
        content =
            QSize(content.width() + (normal_.isNull() ? 0 : kGlyphCaptionSpacing) + caption.width(),
                  std::max(content.height(), caption.height()));
    }
    // Adds a 6-pixel margin to each dimension. For example, a 16x16 glyph and a 30x13 caption give
    // 16+4+30=50 by max(16,13)=16, so the hint is 56x22.
    return content + QSize(6, 6);
}

void SpeedButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const bool enabled = isEnabled();
    // A checked button is drawn exactly like a pressed one.
    const bool down = isDown() || isChecked();
    const bool hovered = enabled && underMouse();

    QStyleOptionButton option;
    option.initFrom(this);
    option.features = QStyleOptionButton::None;
    if (down) {
        option.state |= QStyle::State_Sunken;
    } else {
        option.state |= QStyle::State_Raised;
    }

    if (!flat_) {
        style()->drawControl(QStyle::CE_PushButtonBevel, &option, &painter, this);
    } else if (enabled && (down || hovered)) {
        // A flat button gets a frame only while enabled and either hovered or down. The panel is
        // sunken when down and raised when hovered.
        qDrawShadePanel(&painter, rect(), palette(), down, 1);
    }

    const QPixmap& glyph = enabled ? normal_ : disabled_;
    const QString caption = text();
    const QSize captionSize =
        caption.isEmpty() ? QSize() : fontMetrics().size(Qt::TextShowMnemonic, caption);
    const int spacing = (!glyph.isNull() && !caption.isEmpty()) ? kGlyphCaptionSpacing : 0;
    const int contentWidth = glyph.width() + spacing + captionSize.width();
    // The content moves one pixel down and right while pressed, as on a key.
    const int shift = (down && enabled) ? 1 : 0;
    // Content is centred and then shifted while pressed. For example, width 56 and content 50 give
    // x=3, or 4 while held down.
    int x = (width() - contentWidth) / 2 + shift;
    if (!glyph.isNull()) {
        painter.drawPixmap(x, (height() - glyph.height()) / 2 + shift, glyph);
        x += glyph.width() + spacing;
    }
    if (!caption.isEmpty()) {
        const QRect area(x, (height() - captionSize.height()) / 2 + shift, captionSize.width(),
                         captionSize.height());
        style()->drawItemText(&painter, area, Qt::AlignCenter | Qt::TextShowMnemonic, palette(),
                              enabled, caption, QPalette::ButtonText);
    }
}

}  // namespace corvane::qt
