// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Kalkulator developers
#include "button.h"

#include "appearance.h"
#include "framecache.h"

#include <QFontMetricsF>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QStylePainter>

#include <algorithm>
#include <cmath>
#include <optional>

TButton::TButton(QWidget *parent) : QPushButton(parent)
{
    // Tab and the arrows focus a key; the mouse does so only with the left button (below).
    setFocusPolicy(Qt::TabFocus);
    setAutoDefault(false);
    setContextMenuPolicy(Qt::PreventContextMenu);
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (OnClick)
            platform::runAction(m_actionPath, [this] { OnClick(this); });
    });
}

void TButton::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    setFocus(Qt::MouseFocusReason);
    QPushButton::mousePressEvent(event);
}

void TButton::mouseDoubleClickEvent(QMouseEvent *event)
{
    // The second press of a double click is a press like any other: two clicks in all.
    mousePressEvent(event);
}

void TButton::keyPressEvent(QKeyEvent *event)
{
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    const int key = event->key();

    switch (key) {
    case Qt::Key_Left:
    case Qt::Key_Up:
    case Qt::Key_Right:
    case Qt::Key_Down:
        // A key's box moves the focus among its keys before this handler is reached
        // (TGroupBox); elsewhere the arrows do nothing.
        return;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        // Tab moves the focus before this handler is reached; Ctrl+Tab does nothing.
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (!(modifiers & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier))) {
            click();
            return;
        }
        if (modifiers & Qt::AltModifier)
            return;
        // Shift+Enter types a carriage return, Ctrl+Enter a line feed.
        deliverCharacters(QString(QChar(modifiers & Qt::ControlModifier ? '\n' : '\r')));
        return;
    case Qt::Key_Delete: return; // a key without a character
    default: break;
    }

    if (modifiers & Qt::AltModifier)
        return;
    if (deliverCharacters(event->text())) {
        // The character's action showed a box, which took the keyboard and with it the
        // key's release: the key is not left drawn pressed, and no click follows.
        if (isDown())
            setDown(false);
        return;
    }
    if (key == Qt::Key_Space)
        QPushButton::keyPressEvent(event); // pressed now, clicked on release
}

// The focused key is drawn with the heavier frame of a default button.
void TButton::focusInEvent(QFocusEvent *event)
{
    setDefault(true);
    QPushButton::focusInEvent(event);
}

void TButton::focusOutEvent(QFocusEvent *event)
{
    setDefault(false);
    QPushButton::focusOutEvent(event);
}

namespace {

// The keys' palettes, each a copy of the window's, become one palette where their
// colours are the same. The style keeps a key's drawn face under its palette's cache
// key among others; with a palette each it would draw the same face anew for every one
// of the 28 keys. Gain, measured by taking it out alone (`make bench-startup`): 4.4
// million instructions at start-up.
void shareKeyPalette(QPalette &palette)
{
    static QPalette shared = palette;
    if (palette == shared)
        palette = shared;
    else
        shared = palette;
}

// Windows' visual styles draw a key's face from the theme, light whatever the palette
// says, so a dark palette's light caption would not read on it. Where the caption's
// colour reads on the palette's face but not on the face as the style draws it (the
// face's middle pixel), black or white, whichever reads better, takes its place; a style
// that draws the palette's face draws the caption as Qt does. The face is drawn to be
// looked at only when its look changes (FrameLook): with the keys' palette shared, once
// for all keys of a size and state. The palette with the changed caption is kept too,
// so that its cache key stays.
void readableCaption(QStyleOptionButton &option, const QWidget *key)
{
    using platform::contrast;
    using platform::kReadableContrast;
    struct Seen
    {
        platform::FrameLook look;
        std::optional<QPalette> readable;
    };
    static Seen seen;
    const auto look = platform::FrameLook::of(key->style(), option, key->devicePixelRatioF());
    if (!(seen.look == look)) {
        seen = {look, std::nullopt};
        QImage face(option.rect.size(), QImage::Format_RGB32);
        face.fill(option.palette.color(QPalette::Button));
        QPainter painter(&face);
        key->style()->drawControl(QStyle::CE_PushButtonBevel, &option, &painter, key);
        painter.end();
        const QColor background = face.pixelColor(face.width() / 2, face.height() / 2);
        const QColor caption = option.palette.color(QPalette::ButtonText);
        if (contrast(caption, background) < kReadableContrast
            && contrast(caption, option.palette.color(QPalette::Button)) >= kReadableContrast) {
            seen.readable = option.palette;
            seen.readable->setColor(QPalette::ButtonText, platform::readableOn(background));
        }
    }
    if (seen.readable)
        option.palette = *seen.readable;
}

} // namespace

// Drawn as QPushButton draws itself, with the keys' palettes shared and the caption kept
// readable. Where the style leaves a caption less room than it takes, Qt cuts it off at
// both ends: Windows' style leaves at most 21 of a key's 25 pixels (2 of frame on each
// side, a visual theme's margins besides), and "CE" at 16 pixels takes 22 to 23 in Wine's
// "MS Sans Serif" or in Liberation Sans, its stand-in. There the caption's room grows by
// as much as it needs on each side, up to the key's edges, and the caption is drawn
// whole, centred where the style centres it, after the key without it.
void TButton::paintEvent(QPaintEvent *)
{
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    shareKeyPalette(option.palette);
    readableCaption(option, this);
    const QRect room = style()->subElementRect(QStyle::SE_PushButtonContents, &option, this);
    const QRectF needed =
        QFontMetricsF(font()).boundingRect(QRectF(room), Qt::AlignCenter | Qt::TextShowMnemonic, option.text);
    if (QRectF(room).contains(needed)) {
        painter.drawControl(QStyle::CE_PushButton, option);
        return;
    }
    QStyleOptionButton key = option;
    key.text.clear();
    painter.drawControl(QStyle::CE_PushButton, key);
    const int dx = std::max(0, int(std::ceil((needed.width() - room.width()) / 2)));
    const int dy = std::max(0, int(std::ceil((needed.height() - room.height()) / 2)));
    QStyleOptionButton caption = option;
    caption.rect = room.adjusted(-dx, -dy, dx, dy).intersected(option.rect);
    painter.drawControl(QStyle::CE_PushButtonLabel, caption);
}

bool TButton::deliverCharacters(const QString &text)
{
    bool boxShown = false;
    if (!OnKeyPress)
        return boxShown;
    for (const QChar c : text) {
        // An 8-bit character code; what has none arrives as '?'.
        char key = c.unicode() <= 0xFF ? char(c.unicode()) : '?';
        boxShown |= platform::runAction(m_actionPath, [this, &key] { OnKeyPress(this, key); });
    }
    return boxShown;
}
