// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Kalkulator developers
#include "presenter.h"

#include <QApplication>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>

namespace platform {
namespace {

// Runs a box and then activates again the window that was active before, as the system's
// own boxes do: without a window manager (or under the offscreen platform) nothing else
// would, and the focus would be nowhere until the user clicked.
void execAndReactivate(QMessageBox &box)
{
    const QPointer<QWidget> previous = QApplication::activeWindow();
    box.exec();
    if (previous)
        previous->activateWindow();
}

} // namespace

void WidgetPresenter::errorBox(const QString &title, const QString &text)
{
    QMessageBox box(QMessageBox::Critical, title, text, QMessageBox::Ok);
    box.setTextFormat(Qt::PlainText); // the text may quote whatever the user typed
    box.setWindowModality(Qt::ApplicationModal);
    execAndReactivate(box);
}

void WidgetPresenter::messageDialog(const QString &title, const QString &text)
{
    // A carriage return alone breaks the line.
    QString shown = text;
    shown.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QMessageBox box(QMessageBox::NoIcon, title, shown, QMessageBox::Ok);
    box.setTextFormat(Qt::PlainText);
    box.setDefaultButton(QMessageBox::Ok);
    box.setEscapeButton(QMessageBox::Ok);
    box.setWindowModality(Qt::ApplicationModal);
    execAndReactivate(box); // without a parent the dialog is centred on the screen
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
