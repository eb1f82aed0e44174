// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Kalkulator developers
#include "controls.h"

#include "form.h"
#include "useraction.h"
#include "application.h"

#include <QAccessible>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStylePainter>

#include <algorithm>

TButton::TButton(QWidget *parent) : QPushButton(parent)
{
    // Tab and the arrows focus a key; the mouse does so only with the left button (below).
    setFocusPolicy(Qt::TabFocus);
    setAutoDefault(false);
    setContextMenuPolicy(Qt::PreventContextMenu);
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (OnClick)
            platform::runUserAction(window(), [this] { OnClick(this); });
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

// Drawn as QPushButton draws itself, except that keys whose palettes hold the same colours
// hand the style one and the same palette. Each widget's palette is a copy of its own, and
// the style keeps a key's drawn frame under the palette's cache key among others: with a
// palette each, it would draw the same frame anew for every one of the 28 keys.
void TButton::paintEvent(QPaintEvent *)
{
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    static QPalette shared = option.palette;
    if (option.palette == shared)
        option.palette = shared;
    else
        shared = option.palette;
    painter.drawControl(QStyle::CE_PushButton, option);
}

bool TButton::deliverCharacters(const QString &text)
{
    bool boxShown = false;
    if (!OnKeyPress)
        return boxShown;
    for (const QChar c : text) {
        // An 8-bit character code; what has none arrives as '?'.
        char key = c.unicode() <= 0xFF ? char(c.unicode()) : '?';
        boxShown |= platform::runUserAction(window(), [this, &key] { OnKeyPress(this, key); });
    }
    return boxShown;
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
        // The menu is a window of its own; the action is the window's that owns the menu.
        auto *menu = qobject_cast<QWidget *>(this->parent());
        QWidget *owner = menu && menu->parentWidget() ? menu->parentWidget()->window() : nullptr;
        if (OnClick)
            platform::runUserAction(owner, [this] { OnClick(this); });
    });
}

TPopupMenu::TPopupMenu(QWidget *parent) : QMenu(parent)
{
    setAccessibleName(QStringLiteral("context menu")); // it has no title to be known by
}
