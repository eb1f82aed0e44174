// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Kalkulator developers
// The label, the group box and the menus, and the tab order they share. (button.cpp and
// edit.cpp have the keys and the display field.)
#include "platform/controls/controls.h"

#include <QAccessible>
#include <QPainter>
#include <QStyleOptionGroupBox>

#include <algorithm>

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

void TGroupBox::paintEvent(QPaintEvent *)
{
    QStyleOptionGroupBox option;
    initStyleOption(&option);
    const auto look = platform::FrameLook::of(style(), option, devicePixelRatioF());
    const FrameDetails details{font(), option.text, alignment(), isFlat(), isCheckable()};
    const QPixmap &frame = m_frame.picture(look, details, [&](QPainter &painter) {
        // Drawn as the widget itself is drawn: its background, then the style's box, with
        // the painter set up as on the widget.
        painter.setPen(palette().color(foregroundRole()));
        painter.setBrush(palette().brush(backgroundRole()));
        painter.setFont(font());
        painter.setLayoutDirection(layoutDirection());
        if (autoFillBackground())
            painter.fillRect(option.rect, palette().brush(backgroundRole()));
        style()->drawComplexControl(QStyle::CC_GroupBox, &option, &painter, this);
    });
    QPainter(this).drawPixmap(0, 0, frame);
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
    sortByTabOrder(keys);
    const auto at = std::find(keys.begin(), keys.end(), from);
    if (at == keys.end())
        return nullptr;
    const std::size_t index = std::size_t(at - keys.begin());
    const std::size_t count = keys.size();
    return keys[forward ? (index + 1) % count : (index + count - 1) % count];
}

int tabOrderOf(const QWidget *control)
{
    if (const auto *key = qobject_cast<const TButton *>(control))
        return key->TabOrder;
    if (const auto *edit = qobject_cast<const TEdit *>(control))
        return edit->TabOrder;
    if (const auto *group = qobject_cast<const TGroupBox *>(control))
        return group->TabOrder;
    return -1;
}

TMenuItem::TMenuItem(QObject *parent) : QAction(parent)
{
    connect(this, &QAction::triggered, this, [this] {
        if (OnClick)
            platform::runAction(m_actionPath, [this] { OnClick(this); });
    });
}

TPopupMenu::TPopupMenu(QWidget *parent) : QMenu(parent)
{
    setAccessibleName(QStringLiteral("context menu")); // it has no title to be known by
}
