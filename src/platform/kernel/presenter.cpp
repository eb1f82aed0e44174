// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Kalkulator developers
#include "presenter.h"

#include "messagebox.h"

#include <QApplication>
#include <QMenu>
#include <QPointer>

namespace platform {
namespace {

// The calculator window that a box belongs to: the active window, else the first window
// of the application that is shown (a window of its own kind: no menu, box or tool tip).
QWidget *ownerWindow()
{
    if (QWidget *active = QApplication::activeWindow())
        return active->window();
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (window->windowType() == Qt::Window && window->isVisible())
            return window;
    }
    return nullptr;
}

// Runs a box and then activates again the window that was active before, as the system's
// own boxes do: without a window manager (or under the offscreen platform) nothing else
// would, and the focus would be nowhere until the user clicked. The box is a dialog of
// that window for the window manager; should the window go while the box is open, the
// box goes with it.
void showBox(MessageBox::Icon icon, const QString &title, const QString &text)
{
    const QPointer<QWidget> previous = QApplication::activeWindow();
    const QPointer<MessageBox> box = new MessageBox(icon, title, text, ownerWindow());
    box->exec();
    delete box.data();
    if (previous)
        previous->activateWindow();
}

} // namespace

void WidgetPresenter::errorBox(const QString &title, const QString &text)
{
    noteBoxShown();
    showBox(MessageBox::Icon::Stop, title, text);
}

void WidgetPresenter::messageDialog(const QString &title, const QString &text)
{
    // A carriage return alone breaks the line.
    QString shown = text;
    shown.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    noteBoxShown();
    showBox(MessageBox::Icon::None, title, shown);
}

void WidgetPresenter::popupMenu(QMenu *menu, const QPoint &globalPos, MenuKind)
{
    menu->exec(globalPos);
}

void RecordingPresenter::errorBox(const QString &title, const QString &text)
{
    errorTitles.push_back(title);
    errors.push_back(text);
}

void RecordingPresenter::messageDialog(const QString &title, const QString &text)
{
    dialogs.push_back({title, text});
}

void RecordingPresenter::popupMenu(QMenu *menu, const QPoint &, MenuKind kind)
{
    menus.push_back(kind);
    if (onMenu)
        onMenu(menu, kind);
}

void RecordingPresenter::clear()
{
    errorTitles.clear();
    errors.clear();
    dialogs.clear();
    menus.clear();
}

} // namespace platform
