// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Kalkulator developers
#include "groupbox.h"

#include "button.h"

#include <QKeyEvent>
#include <QPainter>
#include <QStyleOptionGroupBox>

#include <algorithm>

// Holds a set of controls inside a painted frame and moves the focus among its buttons with the
// arrow keys. A control takes part only once insertControl has listed it and put this box's event
// filter on it. From then on the filter sees its key presses first and asks adjacentKey where an
// arrow leads. Painting draws the background and frame through a picture kept apart from the
// widget.
TGroupBox::TGroupBox(QWidget *parent) : QGroupBox(parent)
{
    setFocusPolicy(Qt::NoFocus);
    setAutoFillBackground(true);
    setContextMenuPolicy(Qt::PreventContextMenu);
}

void TGroupBox::insertControl(QWidget *control)
{
    m_controls.push_back(control);
    control->installEventFilter(this);
}

bool TGroupBox::eventFilter(QObject *watched, QEvent *event)
{
    // Arrows on a button end here even when no neighbour is found, so Qt's own arrow handling in
    // the button never runs. Controls that are not buttons keep their arrows.
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        auto *from = qobject_cast<TButton *>(watched);
        if (from && (key == Qt::Key_Left || key == Qt::Key_Up || key == Qt::Key_Right || key == Qt::Key_Down)) {
            if (TButton *next = adjacentKey(from, key == Qt::Key_Right || key == Qt::Key_Down))
                next->setFocus(Qt::TabFocusReason);
            return true;
        }
    }
    return QGroupBox::eventFilter(watched, event);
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
        // Qt fills the background only on the widget itself, so the picture needs its own fill,
        // before the style draws over it.
        if (autoFillBackground())
            painter.fillRect(option.rect, palette().brush(backgroundRole()));
        style()->drawComplexControl(QStyle::CC_GroupBox, &option, &painter, this);
    });
    QPainter(this).drawPixmap(0, 0, frame);
}

// The first match in insertion order wins; the caption must match exactly, including any '&'.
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
    // Keys with equal TabOrder stay in insertion order.
    std::stable_sort(keys.begin(), keys.end(),
                     [](const TButton *a, const TButton *b) { return a->TabOrder < b->TabOrder; });
    const auto at = std::find(keys.begin(), keys.end(), from);
    // A key that refuses focus is not in the list, so it has no neighbour.
    if (at == keys.end())
        return nullptr;
    const std::size_t index = std::size_t(at - keys.begin());
    const std::size_t count = keys.size();
    // Wraps at both ends: of 4 keys, forward from 3 gives 4 % 4 = 0, back from 0 gives 3 % 4 = 3.
    // Adding count first keeps the unsigned index from going below zero.
    return keys[forward ? (index + 1) % count : (index + count - 1) % count];
}
