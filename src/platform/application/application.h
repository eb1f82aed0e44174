// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Kalkulator developers
// The application object: its title and icon, the presenter of its boxes, dialogs and
// menus, its error display, and what it follows of the system (the locale's decimal
// separator, the desktop's font). Start-up and the run loop are startup.h's.
#pragma once

#include "core/errors.h"
#include "presenter.h"
#include "shell.h"

#include <QApplication>

#include <functional>
#include <memory>

class TApplication : public QApplication, public platform::Shell
{
    Q_OBJECT
public:
    TApplication(int &argc, char **argv);
    ~TApplication() override;

    // Fixed once at start-up from the executable's file name (applicationTitle below).
    const QString &Title() const { return m_title; }

    // The error display: the message with its full stop, in a box with the stop icon, a
    // single OK and the title. The box is modal, but the window is not disabled meanwhile:
    // what reaches it regardless, a click already under way, the action path refuses
    // (outOfReach).
    void showException(const core::Exception &error) override;

    platform::Presenter &presenter() override { return *m_presenter; }
    void setPresenter(std::unique_ptr<platform::Presenter> presenter);

    // Where the decimal separator comes from when the system's settings change: the
    // user's locale. The replay tool stands in for the system here.
    std::function<char()> systemDecimalSeparator;

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // From now on takes the desktop's font on every change of the desktop's theme, as Qt
    // itself does only until a program sets the application's font: called as the program
    // first sets it (the builder does, for a moment, while it builds the display field).
    void followDesktopFont();

    QString m_title;
    std::unique_ptr<platform::Presenter> m_presenter;
    bool m_followsDesktopFont = false;
};

extern TApplication *Application;

namespace platform {

// The simple message dialog: the text, one OK button, the application title.
void ShowMessage(const QString &text);

// The title from the executable's path: what follows the last "/", cut at its first
// full stop, every character after the first in lower case.
//   "/usr/bin/kalkulator" -> "kalkulator"   "/x/Big.Sum.exe" -> "Big"   "/T/CALC" -> "Calc"
QString applicationTitle(const QString &executablePath);

// The error box's text: a full stop is appended to a non-empty message whose last
// character comes after "." in character code.
QString errorBoxText(const QString &message);

} // namespace platform
