// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Kalkulator developers
// The application object: title, icon, the main window, the run loop, the error display
// and the start-up failure path.
#pragma once

#include "core/errors.h"
#include "platform/kernel/presenter.h"
#include "platform/kernel/shell.h"

#include <QApplication>

#include <functional>
#include <memory>
#include <string>
#include <string_view>

class TForm;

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

// The simple message dialog: the text, one OK button, the application title.
void ShowMessage(const QString &text);

namespace platform {

// The title from the executable's path: what follows the last "/", cut at its first
// full stop, every character after the first in lower case.
//   "/usr/bin/kalkulator" -> "kalkulator"   "/x/Big.Sum.exe" -> "Big"   "/T/CALC" -> "Calc"
QString applicationTitle(const QString &executablePath);

// The error box's text: a full stop is appended to a non-empty message whose last
// character comes after "." in character code.
QString errorBoxText(const QString &message);

// The start-up failure text: "Exception %s in module %s at %p.", a line end (the
// platform's: "\n", or "\r\n" on Windows), and the message with a full stop unless it
// is empty or already ends with one.
std::string startupFailureText(std::string_view className, std::string_view module, const void *address,
                               std::string_view message);

// Starts the application: the x87 settings, the application object, the main window from
// `createMainForm`, the run loop. Returns 1 when start-up failed (the message is on
// standard error, and in a box when a display could be opened). Once the run loop has
// ended it does not return: the process ends there with the loop's exit code, 0, without
// tearing down the window or the display connection.
int run(int argc, char **argv, const std::function<TForm *()> &createMainForm);

} // namespace platform
