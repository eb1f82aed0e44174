// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Kalkulator developers
#include "controls.h"

#include "accessible.h"
#include "form.h"
#include "presenter.h"
#include "application.h"

#include <QAccessible>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStylePainter>

#include <algorithm>
#include <cmath>

TButton::TButton(QWidget *parent) : QPushButton(parent)
{
    // Tab and the arrows focus a key; the mouse does so only with the left button (below).
    setFocusPolicy(Qt::TabFocus);
    setAutoDefault(false);
    setContextMenuPolicy(Qt::PreventContextMenu);
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (OnClick) {
            const platform::KeyActionAnnouncer announcer(this);
            platform::invokeHandler([this] { OnClick(this); });
        }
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
        if (auto *group = qobject_cast<TGroupBox *>(parentWidget())) {
            const bool forward = key == Qt::Key_Right || key == Qt::Key_Down;
            if (TButton *next = group->adjacentKey(this, forward))
                next->setFocus(Qt::TabFocusReason);
        }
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
    const unsigned boxes = platform::WidgetPresenter::boxesShown();
    deliverCharacters(event->text());
    if (platform::WidgetPresenter::boxesShown() != boxes) {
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

// Windows' visual styles draw a key's face from the theme, light whatever the palette
// says, so a dark palette's light caption would not read on it. Where the caption's
// colour reads on the palette's face but not on the face as the style draws it (a
// contrast below 4.5:1, the face's middle pixel), black or white, whichever reads better,
// takes its place; a style that draws the palette's face draws the caption as Qt does.
// The face is drawn to be looked at only when the style, the size, the state or the
// palette change.
namespace {

void readableCaption(QStyleOptionButton &option, const QWidget *key)
{
    const QStyle *style = key->style();
    struct Seen
    {
        const QStyle *style = nullptr;
        QSize size;
        QStyle::State state;
        qint64 palette = 0;
        QColor caption;
    };
    static Seen seen;
    if (seen.style != style || seen.size != option.rect.size() || seen.state != option.state
        || seen.palette != option.palette.cacheKey()) {
        seen = {style, option.rect.size(), option.state, option.palette.cacheKey(), QColor()};
        QImage face(option.rect.size(), QImage::Format_RGB32);
        face.fill(option.palette.color(QPalette::Button));
        QPainter painter(&face);
        style->drawControl(QStyle::CE_PushButtonBevel, &option, &painter, key);
        painter.end();
        const QColor background = face.pixelColor(face.width() / 2, face.height() / 2);
        const auto luminance = [](const QColor &c) {
            auto channel = [](double v) { return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
            return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
        };
        const auto contrast = [&](const QColor &a, const QColor &b) {
            const double la = luminance(a), lb = luminance(b);
            return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
        };
        const QColor caption = option.palette.color(QPalette::ButtonText);
        if (contrast(caption, background) < 4.5 && contrast(caption, option.palette.color(QPalette::Button)) >= 4.5) {
            const QColor black(0, 0, 0), white(255, 255, 255);
            seen.caption = contrast(black, background) >= contrast(white, background) ? black : white;
        }
    }
    if (seen.caption.isValid())
        option.palette.setColor(QPalette::ButtonText, seen.caption);
}

} // namespace

// Drawn as QPushButton draws itself, except that keys whose palettes hold the same colours
// hand the style one and the same palette. Each widget's palette is a copy of its own, and
// the style keeps a key's drawn frame under the palette's cache key among others: with a
// palette each, it would draw the same frame anew for every one of the 28 keys.
void TButton::paintEvent(QPaintEvent *)
{
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    readableCaption(option, this);
    static QPalette shared = option.palette;
    if (option.palette == shared)
        option.palette = shared;
    else
        shared = option.palette;
    painter.drawControl(QStyle::CE_PushButton, option);
}

void TButton::deliverCharacters(const QString &text)
{
    if (!OnKeyPress)
        return;
    const platform::KeyActionAnnouncer announcer(this);
    for (const QChar c : text) {
        // An 8-bit character code; what has none arrives as '?'.
        char key = c.unicode() <= 0xFF ? char(c.unicode()) : '?';
        platform::invokeHandler([this, &key] { OnKeyPress(this, key); });
    }
}

TLabel::TLabel(QWidget *parent) : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
    setAutoFillBackground(true); // painted in the window's colour, not transparent
    setContextMenuPolicy(Qt::PreventContextMenu);
}

void TLabel::setCaption(const QString &caption)
{
    const bool changed = caption != text();
    setText(caption);
    // The spoken name says what the label shows (see accessible.cpp), so it changes too.
    if (changed) {
        QAccessibleEvent event(this, QAccessible::NameChanged);
        QAccessible::updateAccessibility(&event);
    }
    if (AutoSize)
        fitToCaption();
}

void TLabel::fitToCaption()
{
    // As wide as the caption, or as one space when it is empty; the left edge stays.
    const QFontMetrics metrics(font());
    const QString measured = text().isEmpty() ? QStringLiteral(" ") : text();
    resize(metrics.horizontalAdvance(measured), metrics.height());
}

TGroupBox::TGroupBox(QWidget *parent) : QGroupBox(parent)
{
    setFocusPolicy(Qt::NoFocus);
    setAutoFillBackground(true);
    setContextMenuPolicy(Qt::PreventContextMenu);
}

namespace {

// Whether the style would draw the two group boxes alike. It draws a box in an active
// window as in an inactive one where the palette gives both the same colours: then the
// window's first paint, which comes before it is activated, still serves after that.
bool sameLook(const QStyleOptionGroupBox &a, const QStyleOptionGroupBox &b)
{
    const QStyle::State differing = a.state ^ b.state;
    const bool sameState =
        differing == QStyle::State_None
        || (differing == QStyle::State_Active && a.palette.isEqual(QPalette::Active, QPalette::Inactive));
    return a.rect == b.rect && sameState && a.direction == b.direction && a.palette.cacheKey() == b.palette.cacheKey()
           && a.subControls == b.subControls && a.activeSubControls == b.activeSubControls && a.features == b.features
           && a.lineWidth == b.lineWidth && a.midLineWidth == b.midLineWidth && a.textAlignment == b.textAlignment
           && a.textColor == b.textColor && a.text == b.text;
}

} // namespace

void TGroupBox::paintEvent(QPaintEvent *)
{
    QStyleOptionGroupBox option;
    initStyleOption(&option);
    const qreal ratio = devicePixelRatioF();
    if (m_frame.isNull() || m_frameKey.ratio != ratio || m_frameKey.font != font()
        || !sameLook(m_frameKey.option, option)) {
        // Drawn as the widget itself is drawn: its background, then the style's box, with
        // the painter set up as on the widget.
        m_frame = QPixmap(option.rect.size() * ratio);
        m_frame.setDevicePixelRatio(ratio);
        m_frame.fill(Qt::transparent);
        QPainter painter(&m_frame);
        painter.setPen(palette().color(foregroundRole()));
        painter.setBrush(palette().brush(backgroundRole()));
        painter.setFont(font());
        painter.setLayoutDirection(layoutDirection());
        if (autoFillBackground())
            painter.fillRect(option.rect, palette().brush(backgroundRole()));
        style()->drawComplexControl(QStyle::CC_GroupBox, &option, &painter, this);
        m_frameKey = {ratio, option, font()};
    }
    QPainter(this).drawPixmap(0, 0, m_frame);
}

TButton *TGroupBox::keyCaptioned(const QString &caption) const
{
    for (QWidget *control : m_controls) {
        auto *key = qobject_cast<TButton *>(control);
        if (key && key->Caption() == caption)
            return key;
    }
    return nullptr;
}

TButton *TGroupBox::adjacentKey(const TButton *from, bool forward) const
{
    std::vector<TButton *> keys;
    for (QWidget *control : m_controls) {
        if (auto *key = qobject_cast<TButton *>(control); key && key->focusPolicy() != Qt::NoFocus)
            keys.push_back(key);
    }
    std::stable_sort(keys.begin(), keys.end(),
                     [](const TButton *a, const TButton *b) { return a->TabOrder < b->TabOrder; });
    const auto at = std::find(keys.begin(), keys.end(), from);
    if (at == keys.end())
        return nullptr;
    const std::size_t index = std::size_t(at - keys.begin());
    const std::size_t count = keys.size();
    return keys[forward ? (index + 1) % count : (index + count - 1) % count];
}

TMenuItem::TMenuItem(QObject *parent) : QAction(parent)
{
    connect(this, &QAction::triggered, this, [this] {
        if (OnClick)
            platform::invokeHandler([this] { OnClick(this); });
    });
}

TPopupMenu::TPopupMenu(QWidget *parent) : QMenu(parent)
{
    setAccessibleName(QStringLiteral("context menu")); // it has no title to be known by
}
