// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Kalkulator developers
// A window whose contents come from a form description: its controls, context menu and
// event wiring. Subclasses publish their handlers by name.
#pragma once

#include "events.h"

#include <QScrollArea>

#include <string_view>

class TPopupMenu;

// The window. It scrolls when it is smaller than its controls, and its controls keep
// their place when it grows. A right-button release anywhere in it opens PopupMenu.
class TForm : public QScrollArea
{
    Q_OBJECT
public:
    explicit TForm(QWidget *parent = nullptr);
    ~TForm() override;

    // The client area, the parent of the window's own controls.
    QWidget *client() const { return m_client; }

    // Builds the contents from a form description (see formdescription.h). Throws
    // EReadError for a description that names an unknown class, property or handler.
    void loadFromDescription(const QString &description);

    // The handlers that the description may name, bound to this window.
    virtual TNotifyEvent clickHandler(std::string_view name) = 0;
    virtual TKeyPressEvent keyPressHandler(std::string_view name) = 0;

    TPopupMenu *PopupMenu = nullptr;
    void popupContextMenu(const QPoint &globalPos);

    // The outer size, frame included, that the window keeps once a frame is known.
    void setOuterSize(const QSize &size) { m_outerSize = size; }
    // The control that takes the focus as the window first opens.
    void setFirstTabStop(QWidget *control) { m_firstTabStop = control; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    QWidget *m_client;
    QSize m_outerSize;
    QWidget *m_firstTabStop = nullptr;
    bool m_focusPlaced = false;
};
