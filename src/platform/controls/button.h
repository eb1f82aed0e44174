// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Kalkulator developers
#pragma once

#include "actionpath.h"
#include "events.h"

#include <QPushButton>

// A push button. It takes the focus from the keyboard (Tab, arrows) and from a left
// press only; Enter clicks it, Space clicks it on release, and every other key that
// yields a character delivers that character to OnKeyPress and clicks nothing.
class TButton : public QPushButton
{
    Q_OBJECT
public:
    explicit TButton(QWidget *parent = nullptr);

    QString Caption() const { return text(); }

    TNotifyEvent OnClick;
    TKeyPressEvent OnKeyPress;
    int TabOrder = 0;

    // The path on which the key's events run (its window's, set by the builder).
    void setActionPath(const platform::ActionPath *path) { m_actionPath = path; }

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    // Returns whether a character's action showed a box or dialog.
    bool deliverCharacters(const QString &text);

    const platform::ActionPath *m_actionPath = nullptr;
};
