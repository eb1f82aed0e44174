// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Kalkulator developers
// The controls of a window, each a thin Qt widget with the properties and events that
// the form description sets and the key handlers use.
#pragma once

#include "core/errors.h"
#include "errorboundary.h"
#include "longtexteditor.h"

#include <QAction>
#include <QBasicTimer>
#include <QClipboard>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPixmap>
#include <QPushButton>
#include <QStyleOptionGroupBox>

#include <vector>

class TForm;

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
};

// The single-line display field. Its own editing menu opens from the mouse and from the
// keyboard; after a right-click the window's context menu follows it.
// The display field. It has no maximum length, and a text of any length stays whole.
//
// Qt's line edit lays out and shapes its whole text after every change and on every
// repaint, and keeps one undo step per character pasted or removed: a text of ten
// million characters would take seconds per key and hundreds of megabytes. Above
// kLongText characters the field therefore keeps the text hidden from the layout and
// draws, edits and scrolls it itself, a window of it at a time around the cursor: the
// keys and the mouse do what they do on a shorter text, and undo is one step deep.
class TEdit : public QLineEdit
{
    Q_OBJECT
public:
    static constexpr qsizetype kLongText = 1 << 16; // characters

    explicit TEdit(QWidget *parent = nullptr);

    // These hide QLineEdit's own, so that a long text is known before it is laid out.
    void setText(const QString &text);
    void paste();

    bool holdsLongText() const { return m_long; }

    int TabOrder = 0;

protected:
    void contextMenuEvent(QContextMenuEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void inputMethodEvent(QInputMethodEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void timerEvent(QTimerEvent *event) override;

private:
    QMenu *editMenu();
    void followLength(qsizetype length);
    bool becomesLong(qsizetype inserted) const;
    qsizetype anchor() const;
    template <class Edit>
    void editLong(Edit &&edit);
    QRect lineRect() const;
    struct View;
    View view();
    qsizetype positionAt(const QPoint &point);
    void restartBlink();

    bool m_long = false;
    // A long text's cursor, selection and one undo step, between keys.
    LongTextEditor m_editor;
    // The window of a long text in view: from character m_first, scrolled by m_scroll pixels.
    qsizetype m_first = 0;
    int m_scroll = 0;
    qsizetype m_dragAnchor = -1;
    // The cursor on a long text blinks by the system's flash time, shown again on every edit.
    QBasicTimer m_blink;
    bool m_cursorShown = true;
    // The longest text since memory was last handed back (see the constructor).
    qsizetype m_longestText = 0;
};

// A label that sizes itself to its caption: as wide as one space when empty.
class TLabel : public QLabel
{
    Q_OBJECT
public:
    explicit TLabel(QWidget *parent = nullptr);

    QString Caption() const { return text(); }
    void setCaption(const QString &caption);
    bool AutoSize = true;
    void fitToCaption();
};

// A framed group of controls. Its children are kept in creation order, which is the
// order of the form description.
class TGroupBox : public QGroupBox
{
    Q_OBJECT
public:
    explicit TGroupBox(QWidget *parent = nullptr);

    int ControlCount() const { return int(m_controls.size()); }
    QWidget *Controls(int index) const { return m_controls.at(std::size_t(index)); }
    void insertControl(QWidget *control) { m_controls.push_back(control); }
    // The first push button among the controls with this caption, or nullptr: how tests,
    // tools and benchmarks find a key (by what it shows, never by its place).
    TButton *keyCaptioned(const QString &caption) const;

    // The next or previous key in tab order, with wrap-around (the arrow keys).
    TButton *adjacentKey(const TButton *from, bool forward) const;

    int TabOrder = 0;
    bool TabStop = false;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    std::vector<QWidget *> m_controls;
    // The frame and title as last drawn, with what they were drawn from. A key repaints
    // the box behind it on every press and release, and the style's frame costs more
    // than the key itself (it even loads its frame image anew each time).
    QPixmap m_frame;
    struct FrameKey
    {
        qreal ratio = 0;
        QStyleOptionGroupBox option;
        QFont font;
    } m_frameKey;
};

class TMenuItem : public QAction
{
    Q_OBJECT
public:
    explicit TMenuItem(QObject *parent = nullptr);
    TNotifyEvent OnClick;
};

class TPopupMenu : public QMenu
{
    Q_OBJECT
public:
    explicit TPopupMenu(QWidget *parent = nullptr);
    bool AutoPopup = true;
};

// The checked class cast: the control itself when it is a T (or derived from it), else
// EInvalidCast.
template <class T>
T *checkedCast(QObject *object)
{
    if (object == nullptr)
        return nullptr;
    if (T *cast = qobject_cast<T *>(object))
        return cast;
    throw core::EInvalidCast(std::string(core::kInvalidCastMessage));
}
