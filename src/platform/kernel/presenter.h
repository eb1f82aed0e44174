// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Kalkulator developers
// How the application's boxes, dialogs and menus reach the user. The program shows them
// as real modal windows; the replay tool records them instead, so that both run the very
// same error display, dialog and menu code up to this point.
#pragma once

#include <QPoint>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

class QMenu;

namespace platform {

enum class MenuKind { Edit, Window };

class Presenter
{
public:
    virtual ~Presenter() = default;

    // The error box: stop icon, a single OK, modal to the whole application.
    virtual void errorBox(const QString &title, const QString &text) = 0;
    // The simple message dialog: no icon, one OK that Enter and Esc also press,
    // centred on the screen.
    virtual void messageDialog(const QString &title, const QString &text) = 0;
    // A context menu at a global position; returns when it has closed, after the chosen
    // item (if any) has been triggered.
    virtual void popupMenu(QMenu *menu, const QPoint &globalPos, MenuKind kind) = 0;

    // How many of the boxes and dialogs shown so far took the keyboard while they were
    // open: the user action path compares it before and after a handler.
    unsigned boxesShown() const { return m_boxesShown; }

protected:
    void noteBoxShown() { ++m_boxesShown; }

private:
    unsigned m_boxesShown = 0;
};

// The real thing: MessageBox (messagebox.h) and QMenu::exec.
class WidgetPresenter : public Presenter
{
public:
    void errorBox(const QString &title, const QString &text) override;
    void messageDialog(const QString &title, const QString &text) override;
    void popupMenu(QMenu *menu, const QPoint &globalPos, MenuKind kind) override;
};

// Records boxes, dialogs and menus instead of showing them: for the replay tool, the
// tests and the benchmarks. Nothing it records takes the keyboard. A menu is handed to
// `onMenu`, when set, which may trigger one of its items as a user's choice would.
class RecordingPresenter : public Presenter
{
public:
    struct Dialog
    {
        QString title;
        QString text;
    };

    void errorBox(const QString &title, const QString &text) override;
    void messageDialog(const QString &title, const QString &text) override;
    void popupMenu(QMenu *menu, const QPoint &globalPos, MenuKind kind) override;
    // Forgets everything recorded so far (not onMenu).
    void clear();

    QStringList errorTitles;
    QStringList errors;
    std::vector<Dialog> dialogs;
    std::vector<MenuKind> menus;
    std::function<void(QMenu *, MenuKind)> onMenu;
};

} // namespace platform
