// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Kalkulator developers
#include "form.h"

#include "announcement.h"
#include "controls.h"
#include "presenter.h"
#include "shell.h"
#include "windowframe.h"
#include "windowpropertywatch.h"

#include <QApplication>
#include <QMouseEvent>
#include <QScrollBar>
#include <QWindow>

TForm::TForm(platform::Shell &shell, QWidget *parent) : QScrollArea(parent), m_shell(shell), m_client(new QWidget)
{
    setFrameShape(QFrame::NoFrame);
    setFocusPolicy(Qt::NoFocus);
    viewport()->setFocusPolicy(Qt::NoFocus);
    setContextMenuPolicy(Qt::PreventContextMenu);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setWidgetResizable(false);
    setWidget(m_client);
    m_client->setObjectName(QStringLiteral("client"));
    qApp->installEventFilter(this);
    platform::watchWindowProperties();
}

TForm::~TForm()
{
    qApp->removeEventFilter(this);
}

void TForm::announce(const QString &text)
{
    auto *bar = m_client->findChild<platform::AnnouncementBar *>(QString(), Qt::FindDirectChildrenOnly);
    if (!bar)
        bar = new platform::AnnouncementBar(m_client);
    bar->announcement()->say(text);
    emit announced(text);
}

void TForm::popupContextMenu(const QPoint &globalPos)
{
    if (PopupMenu && PopupMenu->AutoPopup)
        m_shell.presenter().popupMenu(PopupMenu, globalPos, platform::MenuKind::Window);
}

bool TForm::eventFilter(QObject *watched, QEvent *event)
{
    // The right button belongs to the window's context menu wherever it is pressed: it
    // focuses nothing and clicks nothing, and its release opens the menu. The display
    // field opens its own menu first and then hands over (TEdit). Only the event as it
    // first arrives counts; the copies passed on to the parents do not.
    const QEvent::Type type = event->type();
    if ((type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease || type == QEvent::MouseButtonDblClick)
        && event->spontaneous()) {
        auto *mouse = static_cast<QMouseEvent *>(event);
        auto *widget = qobject_cast<QWidget *>(watched);
        if (mouse->button() == Qt::RightButton && widget && widget->window() == this && !qobject_cast<TEdit *>(widget)
            && !qobject_cast<QScrollBar *>(widget)) {
            mouse->accept();
            if (type == QEvent::MouseButtonRelease)
                popupContextMenu(mouse->globalPosition().toPoint());
            return true;
        }
    }
    return QScrollArea::eventFilter(watched, event);
}

void TForm::showEvent(QShowEvent *event)
{
    QScrollArea::showEvent(event);
    if (!m_focusPlaced) {
        // The first control in tab order takes the focus as the window opens.
        m_focusPlaced = true;
        if (m_firstTabStop)
            m_firstTabStop->setFocus(Qt::ActiveWindowFocusReason);
    }
    fitOuterSize();
}

bool TForm::event(QEvent *event)
{
    const bool handled = QScrollArea::event(event);
    switch (event->type()) {
    // A window manager frames a window after it is mapped, and may change the frame later
    // on: it publishes the frame's extents in a property of the window, and moves the
    // window within its frame.
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::WindowStateChange:
    case QEvent::PlatformSurface: fitOuterSize(); break;
    default:
        if (event->type() == platform::windowPropertyChangeEvent())
            fitOuterSize();
        break;
    }
    return handled;
}

void TForm::setOuterGeometry(const QRect &rect)
{
    m_outer = rect;
    m_fittedSizes = {rect.size()};
}

void TForm::fitOuterSize()
{
    if (!m_outer.isValid() || !isVisible() || !windowHandle())
        return;
    if (windowState() & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen))
        return;
    if (!m_fittedSizes.contains(size())) {
        m_outer = QRect(); // sized by the user or the window manager: theirs from now on
        return;
    }
    // Scroll bars are for a window the user made smaller: where the frame leaves less room
    // than the controls take, the window opens just large enough to show them all.
    const QMargins frame = platform::outerFrameMargins(windowHandle());
    const QSize client = m_outer.size().shrunkBy(frame).expandedTo(m_client->size()).expandedTo(QSize(1, 1));
    if (client == size())
        return;
    if (!m_fittedSizes.contains(client))
        m_fittedSizes.push_back(client);
    // On X11 the client's place goes with its size, worked out from the frame as now
    // known: a resize alone repeats the place Qt last knew of the client, which may be
    // from before the window manager framed it, and so put the frame that much too high.
    // On Windows Qt placed the frame without its invisible sizing borders where the outer
    // rectangle belongs. Elsewhere the place is not the program's to keep.
    const QPoint place = m_outer.topLeft() + QPoint(frame.left(), frame.top());
    const QString system = QGuiApplication::platformName();
    if ((system == QLatin1String("xcb") || system == QLatin1String("windows")) && geometry().topLeft() != place)
        setGeometry(QRect(place, client));
    else
        resize(client);
}
