// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Kalkulator developers
#include "dialogframe.h"

#include <QApplication>
#include <QDialog>
#include <QMouseEvent>
#include <QPainter>
#include <QPaintEvent>
#include <QScreen>
#include <QVBoxLayout>
#include <QWindow>

#include <algorithm>
#include <limits>

namespace platform {
namespace {

constexpr int kBorder = 1; // the line around the dialog, in the palette's dark colour

// Draws the border around the dialog, beneath its children.
class BorderPainter : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint) {
            auto *dialog = static_cast<QWidget *>(watched);
            QPainter painter(dialog);
            painter.setPen(QPen(dialog->palette().color(QPalette::Dark), kBorder));
            painter.setBrush(Qt::NoBrush);
            painter.drawRect(QRectF(dialog->rect()).adjusted(0.5, 0.5, -0.5, -0.5));
        }
        return false;
    }
};

bool framedByQt(const QWidget *window)
{
    const QWindow *handle = window ? window->windowHandle() : nullptr;
    return handle && handle->isVisible() && !handle->frameMargins().isNull();
}

} // namespace

bool ownDialogFrameWanted(const QWidget *owner)
{
    if (!QGuiApplication::platformName().startsWith(QLatin1String("wayland")))
        return false;
    if (owner)
        return framedByQt(owner->window());
    const QWidgetList windows = QApplication::topLevelWidgets();
    return std::any_of(windows.begin(), windows.end(), framedByQt);
}

QMargins frameDialog(QDialog *dialog, QLayout *contents)
{
    // Qt drops the frameless hint beside the hints for a title or buttons.
    dialog->setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    auto *bar = new DialogTitleBar(dialog);
    auto *outer = new QVBoxLayout(dialog);
    outer->setContentsMargins(kBorder, kBorder, kBorder, kBorder);
    outer->setSpacing(0);
    outer->setSizeConstraint(QLayout::SetFixedSize);
    outer->addWidget(bar);
    outer->addLayout(contents);
    dialog->installEventFilter(new BorderPainter(dialog));
    return QMargins(kBorder, kBorder + bar->sizeHint().height(), kBorder, kBorder);
}

DialogCloseBox::DialogCloseBox(QWidget *parent) : QAbstractButton(parent)
{
    setFocusPolicy(Qt::NoFocus);
    setAccessibleName(QStringLiteral("Close"));
}

QSize DialogCloseBox::sizeHint() const
{
    const int side = std::max(18, fontMetrics().height() + 2);
    return QSize(side, side);
}

void DialogCloseBox::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    if (isDown() || underMouse()) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(palette().color(isDown() ? QPalette::Mid : QPalette::Midlight));
        painter.drawRoundedRect(box, 3, 3);
    }
    const qreal arm = box.width() / 2.3;
    const QRectF cross(box.center() - QPointF(arm / 2, arm / 2), QSizeF(arm, arm));
    painter.setPen(QPen(palette().color(QPalette::WindowText), 2));
    painter.drawLine(cross.topLeft(), cross.bottomRight());
    painter.drawLine(cross.bottomLeft(), cross.topRight());
}

DialogTitleBar::DialogTitleBar(QDialog *dialog) : QWidget(dialog), m_dialog(dialog), m_close(new DialogCloseBox(this))
{
    QFont bold = font();
    bold.setBold(true);
    setFont(bold);
    m_close->setFont(QApplication::font());
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(m_close, &QAbstractButton::clicked, dialog, &QWidget::close);
    dialog->installEventFilter(this);
    connect(dialog, &QWidget::windowTitleChanged, this, [this] {
        updateGeometry();
        update();
    });
}

int DialogTitleBar::padding() const
{
    return std::max(4, fontMetrics().height() / 3);
}

int DialogTitleBar::widest() const
{
    const QScreen *shown = screen();
    return shown ? shown->availableGeometry().width() - 2 * kBorder : std::numeric_limits<int>::max();
}

QSize DialogTitleBar::sizeHint() const
{
    const QSize close = m_close->sizeHint();
    // The title centred with as much room on its left as the close box takes on its right.
    const int side = padding() + close.width() + padding();
    const int width = 2 * side + fontMetrics().horizontalAdvance(m_dialog->windowTitle()) + 1;
    return QSize(std::min(width, widest()), std::max(fontMetrics().height(), close.height()) + 2 * padding());
}

QRect DialogTitleBar::titleRect() const
{
    const int side = padding() + m_close->sizeHint().width() + padding();
    return rect().adjusted(side, 0, -side, 0);
}

void DialogTitleBar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::Mid));
    painter.drawLine(0, height() - 1, width() - 1, height() - 1);
    const bool active = m_dialog->isActiveWindow();
    painter.setPen(palette().color(active ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
    const QRect title = titleRect();
    // The dialog is as wide as its title needs: the title is cut only where it is wider
    // than the screen.
    const QString text = m_dialog->windowTitle();
    const bool cut = width() >= widest() && fontMetrics().horizontalAdvance(text) >= title.width();
    painter.drawText(title, Qt::AlignCenter | Qt::TextSingleLine | Qt::TextDontClip,
                     cut ? fontMetrics().elidedText(text, Qt::ElideRight, title.width()) : text);
}

void DialogTitleBar::resizeEvent(QResizeEvent *)
{
    const QSize close = m_close->sizeHint();
    m_close->setGeometry(width() - padding() - close.width(), (height() - close.height()) / 2, close.width(),
                         close.height());
}

void DialogTitleBar::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && window()->windowHandle()) {
        window()->windowHandle()->startSystemMove();
        event->accept();
        return;
    }
    QWidget::mousePressEvent(event);
}

bool DialogTitleBar::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_dialog && event->type() == QEvent::ActivationChange)
        update(); // the title in the colour of an active or inactive window
    return QWidget::eventFilter(watched, event);
}

void DialogTitleBar::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::PaletteChange)
        update();
    if (event->type() == QEvent::FontChange)
        updateGeometry();
    QWidget::changeEvent(event);
}

} // namespace platform
