// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Kalkulator developers
#include "messagebox.h"

#include "dialogframe.h"
#include "windowpropertywatch.h"

#include <QAccessible>
#include <QClipboard>
#include <QGridLayout>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QPaintEvent>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QWindow>

#include <algorithm>
#include <cmath>

namespace platform {

MessageText::MessageText(const QString &text, QWidget *parent) : QLabel(parent)
{
    setTextFormat(Qt::PlainText); // the message may quote whatever the user typed
    setText(text);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
}

void MessageText::wrapTo(int maxWidth)
{
    const QString all = text();
    const QFontMetricsF metrics(font());
    // The advance of each character, measured once: a message may hold millions of them.
    std::vector<float> advances(0x10000, -1.0f);
    auto advanceAt = [&](qsizetype i, int &units) -> qreal {
        const QChar c = all[i];
        if (c.isHighSurrogate() && i + 1 < all.size() && all[i + 1].isLowSurrogate()) {
            units = 2;
            return metrics.horizontalAdvance(all.mid(i, 2));
        }
        units = 1;
        float &advance = advances[c.unicode()];
        if (advance < 0)
            advance = float(metrics.horizontalAdvance(c));
        return advance;
    };

    m_lines.clear();
    qreal widest = 0;
    const qsizetype n = all.size();
    qsizetype start = 0;
    qsizetype i = 0;
    qreal width = 0;           // of the line so far, spaces included
    qreal inkWidth = 0;        // of the line so far up to its last character that is no space
    qsizetype afterSpace = -1; // where the line may break: after its last run of spaces
    qreal inkBeforeSpace = 0;  // the line's ink width in front of that run
    auto endLine = [&](qsizetype end, qreal lineWidth) {
        m_lines.push_back({start, end - start});
        widest = std::max(widest, lineWidth);
    };
    while (i < n) {
        const QChar c = all[i];
        if (c == QLatin1Char('\n')) {
            endLine(i, inkWidth);
            start = ++i;
            width = inkWidth = 0;
            afterSpace = -1;
            continue;
        }
        int units = 1;
        const qreal advance = advanceAt(i, units);
        if (c == QLatin1Char(' ')) {
            // Spaces never push a line over its width: those at its end hang.
            if (afterSpace != i)
                inkBeforeSpace = inkWidth;
            width += advance;
            i += units;
            afterSpace = i;
            continue;
        }
        if (width + advance > maxWidth && i > start) {
            if (afterSpace > start) {
                // Break after the last space and lay out the word that did not fit anew.
                endLine(afterSpace, inkBeforeSpace);
                start = i = afterSpace;
            } else {
                // A run without a space that is wider than the line breaks where it must.
                endLine(i, inkWidth);
                start = i;
            }
            width = inkWidth = 0;
            afterSpace = -1;
            continue;
        }
        width += advance;
        inkWidth = width;
        i += units;
    }
    endLine(n, inkWidth);

    const int lineSpacing = int(std::ceil(metrics.lineSpacing()));
    // A little slack beside the widest line: shaping a line whole may round otherwise
    // than adding up its characters.
    m_size = QSize(int(std::ceil(widest)) + 2, int(m_lines.size()) * lineSpacing);
    setFixedSize(m_size);
    update();
}

void MessageText::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::WindowText));
    painter.setFont(font());
    const QFontMetricsF metrics(font());
    const int lineSpacing = int(std::ceil(metrics.lineSpacing()));
    if (lineSpacing <= 0 || m_lines.empty())
        return;
    const QString all = text();
    const QRect exposed = event->rect();
    const qsizetype first = std::max(0, exposed.top() / lineSpacing);
    const qsizetype last = std::min(qsizetype(m_lines.size()) - 1, qsizetype(exposed.bottom() / lineSpacing));
    for (qsizetype k = first; k <= last; ++k) {
        const Line &line = m_lines[std::size_t(k)];
        painter.drawText(QPointF(0, qreal(k * lineSpacing) + metrics.ascent()), all.mid(line.start, line.length));
    }
}

MessageBox::MessageBox(Icon icon, const QString &title, const QString &text, QWidget *owner)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      m_icon(icon), m_text(new MessageText(text)), m_ok(new QPushButton(QStringLiteral("OK")))
{
    setWindowTitle(title);
    setWindowModality(Qt::ApplicationModal);
    m_ok->setDefault(true);
    m_ok->setAutoDefault(true);
    connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);

    QScreen *screen = owner ? owner->screen() : QGuiApplication::primaryScreen();
    m_available = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
    const QRect &available = m_available;
    // What the window manager's frame around the box will take, guessed from the
    // owner's until the box's own is known. Without an owner, about xfwm4's frame (5, 29,
    // 5 and 5 pixels left, top, right and bottom), the widest of the desktops' measured on
    // X11 (openbox 1, 20, 1, 5; mutter 0, 37, 0, 0; KWin 0, 41, 0, 0): the box centres
    // itself again on its own frame once that is known (centre).
    QMargins frame(4, 28, 4, 4);
    if (owner && owner->windowHandle())
        frame = owner->windowHandle()->frameMargins();
    auto *layout = new QGridLayout;
    if (ownDialogFrameWanted(owner)) {
        frame = frameDialog(this, layout); // inside the window, which then has no other
    } else {
        setLayout(layout);
        // Where the window manager frames the owner, it will frame the box as well.
        m_frameExpected = !frame.isNull() && owner;
    }
    m_frameGuess = frame;
    layout->setSizeConstraint(QLayout::SetFixedSize);
    const int margin = style()->pixelMetric(QStyle::PM_LayoutLeftMargin);
    const int spacing = std::max(6, style()->pixelMetric(QStyle::PM_LayoutHorizontalSpacing));
    layout->setContentsMargins(margin, margin, margin, margin);
    layout->setHorizontalSpacing(2 * spacing);
    layout->setVerticalSpacing(2 * spacing);

    int textColumn = 0;
    int iconWidth = 0;
    if (icon == Icon::Stop) {
        const int size = style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, this);
        auto *iconLabel = new QLabel;
        iconLabel->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxCritical, nullptr, this).pixmap(size));
        iconLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        layout->addWidget(iconLabel, 0, 0, Qt::AlignTop);
        textColumn = 1;
        iconWidth = size + layout->horizontalSpacing();
    }

    // The simple message dialog wraps its text at half the screen's width; the error box
    // may take up to three quarters of it.
    const int boxWidth = icon == Icon::None ? available.width() / 2 : available.width() * 3 / 4;
    m_text->wrapTo(std::max(40, boxWidth - iconWidth - 2 * margin - frame.left() - frame.right()));

    const int buttonRow = layout->verticalSpacing() + m_ok->sizeHint().height();
    const int maxTextHeight = available.height() - frame.top() - frame.bottom() - 2 * margin - buttonRow;
    if (m_text->textSize().height() > maxTextHeight) {
        // Taller than the screen: the text scrolls.
        m_scroll = new QScrollArea;
        m_scroll->setFrameShape(QFrame::NoFrame);
        m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        m_scroll->setWidget(m_text);
        m_scroll->setFocusPolicy(Qt::NoFocus);
        m_scroll->setFixedSize(m_text->width() + m_scroll->verticalScrollBar()->sizeHint().width(),
                               std::max(m_text->fontMetrics().lineSpacing(), maxTextHeight));
        layout->addWidget(m_scroll, 0, textColumn);
    } else {
        layout->addWidget(m_text, 0, textColumn, Qt::AlignTop);
    }
    layout->addWidget(m_ok, 1, 0, 1, textColumn + 1, Qt::AlignHCenter);

    layout->activate();
    adjustSize();
    watchWindowProperties();
    centre();
}

bool MessageBox::event(QEvent *event)
{
    const bool handled = QDialog::event(event);
    const QEvent::Type type = event->type();
    if (type == QEvent::Show) { // a box is announced as it opens, as alerts are
        QAccessibleEvent alert(this, QAccessible::Alert);
        QAccessible::updateAccessibility(&alert);
    }
    if (type == QEvent::Show || type == QEvent::Move || type == QEvent::Resize || type == windowPropertyChangeEvent())
        centre();
    return handled;
}

void MessageBox::centre()
{
    if (!m_centring)
        return;
    // Once shown, the window's own client position and frame are the ones to trust:
    // a window manager frames the box only after it is mapped.
    QWindow *window = isVisible() ? windowHandle() : nullptr;
    const QMargins frame = window ? window->frameMargins() : m_frameGuess;
    // Until then Qt reports no frame. Placed for no frame, the box was asked to move while
    // the window manager took it in, and again once the frame was known; the answers
    // could come back crossed after the box was taken as centred, and it was left a title
    // bar's height too high (KWin, mutter). It stays where the guess put it until its own
    // frame is known, and is moved only for that frame.
    if (window && frame.isNull() && m_frameExpected)
        return;
    // While a window manager takes the window in, the extents can read as nonsense.
    if (frame.left() < 0 || frame.top() < 0 || frame.right() < 0 || frame.bottom() < 0)
        return;
    const QPoint offset(frame.left(), frame.top());
    const QPoint framePosition = window ? window->geometry().topLeft() - offset : pos();
    const QSize outer = size().grownBy(frame);
    const QPoint at(m_available.left() + (m_available.width() - outer.width()) / 2,
                    m_available.top() + std::max(0, (m_available.height() - outer.height()) / 2));
    if (framePosition == at) {
        // Centred in its real frame: from now on the box is where the user puts it.
        if (window && !frame.isNull())
            m_centring = false;
        return;
    }
    if (window)
        window->setPosition(at + offset);
    else
        move(at);
}

QString MessageBox::text() const
{
    return m_text->text();
}

void MessageBox::keyPressEvent(QKeyEvent *event)
{
    if (event->matches(QKeySequence::Copy)) {
        QGuiApplication::clipboard()->setText(text());
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

} // namespace platform
