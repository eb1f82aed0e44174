// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Kalkulator developers
// What the window tests share (the kalkulator_test_ui library): a presenter that records boxes, dialogs and menus
// instead of showing them, a fixture that opens a fresh calculator window on a fresh calculator state, and user input
// through the real widgets.
#pragma once

#include "form/unit1.h"
#include "platform/kernel/presenter.h"

#include <gtest/gtest.h>

#include <QRect>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class QTimer;
class QWidget;

// Readable failure messages for the Qt values the tests compare.
// Long texts are cut short.
inline void PrintTo(const QString &text, std::ostream *os)
{
    if (text.size() > 80)
        *os << '"' << text.left(80).toStdString() << "...\" (" << text.size() << " characters)";
    else
        *os << '"' << text.toStdString() << '"';
}
inline void PrintTo(const QStringList &list, std::ostream *os)
{
    *os << '[';
    for (qsizetype i = 0; i < list.size(); ++i) {
        if (i)
            *os << ", ";
        PrintTo(list[i], os);
    }
    *os << ']';
}
inline void PrintTo(const QPoint &p, std::ostream *os)
{
    *os << '(' << p.x() << ", " << p.y() << ')';
}
inline void PrintTo(const QSize &s, std::ostream *os)
{
    *os << s.width() << 'x' << s.height();
}
inline void PrintTo(const QRect &r, std::ostream *os)
{
    *os << '(' << r.x() << ", " << r.y() << ' ' << r.width() << 'x' << r.height() << ')';
}

namespace uitest {

// Boxes, dialogs and menus are recorded instead of shown (errors, errorTitles, dialogs,
// menus; onMenu acts on a menu as it opens).
using RecordingPresenter = platform::RecordingPresenter;

// Installs `presenter` as the application's and puts the default one back when it ends.
class PresenterGuard
{
public:
    explicit PresenterGuard(std::unique_ptr<platform::Presenter> presenter);
    ~PresenterGuard();
    PresenterGuard(const PresenterGuard &) = delete;
    PresenterGuard &operator=(const PresenterGuard &) = delete;
};

// Keeps the decimal separator and where the application reads it from, and restores both.
class SeparatorGuard
{
public:
    SeparatorGuard();
    ~SeparatorGuard();
    SeparatorGuard(const SeparatorGuard &) = delete;
    SeparatorGuard &operator=(const SeparatorGuard &) = delete;

private:
    char m_separator;
    std::function<char()> m_source;
};

// The calculator's state as it is when the process starts.
void resetCalculatorState();

// Reads a description from tests/ui/fixtures.
QString fixture(const char *name);

// A window from a description (the built-in one by default), shown and active, with the
// calculator state reset, the separator set to ',' and a recording presenter.
class FormTest : public testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Replaces the window by one built from `description`.
    void openForm(const QString &description);

    TForm1 &form() { return *m_form; }
    RecordingPresenter &recorder() { return *m_recorder; }

    // The key with this caption; fails the test when there is none.
    TButton *key(const QString &caption) const;
    QString display() const;
    QWidget *focused() const;

    // Mouse input through the window, as the system delivers it: the widget under the
    // pointer gets it and two quick presses make a double click.
    void click(QWidget *target, Qt::MouseButton button = Qt::LeftButton);
    void click(const QString &caption) { click(key(caption)); }
    void doubleClick(QWidget *target);
    void rightClick(QWidget *target, QPoint at);

    // Keys go to the focused widget, as the system sends them.
    void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    void type(const QString &text);

private:
    std::unique_ptr<TForm1> m_form;
    RecordingPresenter *m_recorder = nullptr;
    std::unique_ptr<PresenterGuard> m_presenterGuard;
    std::unique_ptr<SeparatorGuard> m_separatorGuard;
};

// Calls `act` from inside the loop of the next widget of class W that opens: a popup menu
// (QMenu) or a modal box or dialog (QMessageBox). `act` must close it. The watch polls
// from whatever event loop runs, so it is set up before the input that opens the widget;
// `finished()` tells whether `act` has run.
class ModalWatch
{
public:
    ModalWatch(std::function<bool(QWidget *)> tryAct);
    ~ModalWatch();
    ModalWatch(const ModalWatch &) = delete;
    ModalWatch &operator=(const ModalWatch &) = delete;
    bool finished() const { return *m_done; }

private:
    std::shared_ptr<bool> m_done;
    QTimer *m_timer;
};

template <class W>
std::unique_ptr<ModalWatch> whenOpen(std::function<void(W *)> act)
{
    return std::make_unique<ModalWatch>([act](QWidget *widget) {
        W *found = qobject_cast<W *>(widget);
        if (found)
            act(found);
        return found != nullptr;
    });
}

} // namespace uitest
