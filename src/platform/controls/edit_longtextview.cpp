// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Kalkulator developers
// The display field's view of a long text: the window of it that is laid out, where it is
// drawn and scrolled to, and the painting. (edit.cpp has the rest of the field.)
#include "edit.h"

#include <QPainter>
#include <QStyleOptionFrame>
#include <QTextLayout>

#include <algorithm>
#include <memory>

namespace {

// How many characters of a long text are laid out at a time: the cursor stays within the
// first three quarters of them, and a quarter is far more than the field shows.
constexpr qsizetype kWindow = 1024;

} // namespace

struct TEdit::View
{
    qsizetype first = 0; // the text's index of the layout's first character
    std::unique_ptr<QTextLayout> layout;
    QPointF origin; // where the layout is drawn
};

// Where Qt's line edit draws its line of text within the field.
QRect TEdit::lineRect() const
{
    constexpr int kHorizontalMargin = 2;
    QStyleOptionFrame panel;
    initStyleOption(&panel);
    const QRect contents =
        style()->subElementRect(QStyle::SE_LineEditContents, &panel, this).marginsRemoved(textMargins());
    const int height = fontMetrics().height();
    return QRect(contents.x() + kHorizontalMargin, contents.y() + (contents.height() - height + 1) / 2,
                 contents.width() - 2 * kHorizontalMargin, height);
}

// The window of a long text in view, laid out, and where it goes: scrolled by the rules
// of Qt's line edit, so that the cursor stays in view.
TEdit::View TEdit::view()
{
    const QString text = this->text();
    const qsizetype size = text.size();
    const qsizetype cursor = cursorPosition();
    const QRect line = lineRect();
    const int width = line.width();

    // A cursor outside the window's first three quarters starts a new window, the cursor
    // shown at the edge it went past.
    enum { Keep, AtLeft, AtRight } place = Keep;
    if (cursor < m_first)
        place = AtLeft;
    else if (m_first > size || cursor > m_first + kWindow * 3 / 4)
        place = AtRight;
    if (place != Keep) {
        m_first = std::max<qsizetype>(0, cursor - (place == AtLeft ? kWindow / 4 : kWindow / 2));
        if (m_first > 0 && text.at(m_first).isLowSurrogate())
            --m_first;
    }

    View view;
    view.first = m_first;
    view.layout = std::make_unique<QTextLayout>(text.mid(m_first, kWindow), font());
    QTextOption option = view.layout->textOption();
    option.setTextDirection(layoutDirection());
    option.setFlags(QTextOption::IncludeTrailingSpaces);
    view.layout->setTextOption(option);
    view.layout->beginLayout();
    const QTextLine textLine = view.layout->createLine();
    view.layout->endLayout();

    const QFontMetrics metrics = fontMetrics();
    const int cix = qRound(textLine.cursorToX(int(cursor - m_first)));
    const int widthUsed = qRound(textLine.naturalTextWidth()) + 1 + std::max(0, -metrics.minLeftBearing())
                          + std::max(0, -metrics.minRightBearing());
    const bool reachesEnd = m_first + kWindow >= size;
    if (place == AtLeft)
        m_scroll = cix;
    else if (place == AtRight || cix - m_scroll >= width)
        m_scroll = cix - width + 1;
    else if (cix - m_scroll < 0)
        m_scroll = cix;
    else if (reachesEnd && widthUsed - m_scroll < width)
        m_scroll = widthUsed - width + 1;
    if (m_first == 0)
        m_scroll = std::max(0, m_scroll);

    view.origin = QPointF(line.x() - m_scroll, line.y() - (qRound(textLine.ascent()) - metrics.ascent()));
    return view;
}

qsizetype TEdit::positionAt(const QPoint &point)
{
    if (!m_long)
        return cursorPositionAt(point);
    const View view = this->view();
    const int inWindow = view.layout->lineAt(0).xToCursor(point.x() - view.origin.x());
    return std::clamp<qsizetype>(view.first + inWindow, 0, text().size());
}

void TEdit::paintEvent(QPaintEvent *event)
{
    if (!m_long) {
        QLineEdit::paintEvent(event);
        return;
    }
    QPainter painter(this);
    QStyleOptionFrame panel;
    initStyleOption(&panel);
    style()->drawPrimitive(QStyle::PE_PanelLineEdit, &panel, &painter, this);
    const QRect contents =
        style()->subElementRect(QStyle::SE_LineEditContents, &panel, this).marginsRemoved(textMargins());
    painter.setClipRect(contents);

    const View view = this->view();
    const QPalette palette = this->palette();
    QList<QTextLayout::FormatRange> selections;
    if (hasSelectedText()) {
        const qsizetype windowSize = view.layout->text().size();
        const qsizetype from = std::clamp<qsizetype>(selectionStart() - view.first, 0, windowSize);
        const qsizetype to = std::clamp<qsizetype>(selectionEnd() - view.first, 0, windowSize);
        if (to > from) {
            QTextLayout::FormatRange range;
            range.start = int(from);
            range.length = int(to - from);
            range.format.setBackground(palette.brush(QPalette::Highlight));
            range.format.setForeground(palette.brush(QPalette::HighlightedText));
            selections.push_back(range);
        }
    }
    painter.setPen(palette.text().color());
    view.layout->draw(&painter, view.origin, selections, contents);
    if (hasFocus() && !isReadOnly() && m_cursorShown) {
        view.layout->drawCursor(&painter, view.origin, int(cursorPosition() - view.first),
                                style()->pixelMetric(QStyle::PM_TextCursorWidth, nullptr, this));
    }
}
