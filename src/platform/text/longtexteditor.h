// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Kalkulator developers
// The editing state of a display text too long for Qt's line edit: the text, the cursor,
// the selection and one step of undo, with the moves and edits of the keys. No widget:
// the display field shows what this holds and draws it.
#pragma once

#include <QClipboard>
#include <QKeySequence>
#include <QString>

#include <utility>

class QKeyEvent;

namespace platform {

class LongTextEditor
{
public:
    // Takes the text, the cursor and the selection's fixed end as the field has them;
    // the undo step is kept. A cursor or anchor inside a surrogate pair goes to its start.
    void follow(const QString &text, qsizetype cursor, qsizetype anchor);
    // Forgets everything: text, cursor, selection and undo.
    void clear();

    const QString &text() const { return m_text; }
    qsizetype cursor() const { return m_cursor; }
    // The end of the selection that stays put while the cursor extends it.
    qsizetype anchor() const { return m_anchor; }
    bool hasSelection() const { return m_anchor != m_cursor; }
    qsizetype selectionStart() const { return std::min(m_anchor, m_cursor); }
    qsizetype selectionEnd() const { return std::max(m_anchor, m_cursor); }
    QString selectedText() const { return m_text.mid(selectionStart(), selectionEnd() - selectionStart()); }
    // Counts the changes of the text, so that a caller can tell whether an edit changed it.
    quint64 revision() const { return m_revision; }

    // Positions. A character outside the Basic Multilingual Plane is one step: the cursor
    // never stops between the two halves of its surrogate pair.
    qsizetype nextPosition(qsizetype from) const;
    qsizetype previousPosition(qsizetype from) const;
    // Where Ctrl and an arrow go from `from`, as in Qt's line edit: forward past the run of
    // word characters or of punctuation there and the spaces after it, or back over spaces
    // and such a run. A run of punctuation is a word of its own.
    //   "abc+def  gh": forward from 0 -> 3, from 3 -> 4, from 4 -> 9; back from 11 -> 9
    qsizetype wordBoundary(qsizetype from, bool forward) const;
    // The word a double click at `at` selects: without the spaces after it.
    std::pair<qsizetype, qsizetype> wordAt(qsizetype at) const;

    // The cursor to `position` (clamped to the text); with `select`, the anchor stays where
    // it is and the selection runs between them, else the selection goes.
    void moveTo(qsizetype position, bool select);
    void setSelection(qsizetype anchor, qsizetype cursor);
    void selectAll() { setSelection(0, m_text.size()); }
    void deselect() { m_anchor = m_cursor; }

    // Edits. Each keeps the text and cursor before it as the one undo step; the cursor ends
    // after what was put in.
    void insert(const QString &with); // in place of the selection
    void removeSelection();
    void deleteForward();          // the selection, else the character after the cursor
    void deleteBack();             // the selection, else the character before the cursor
    void deleteWord(bool forward); // the selection, else up to the next word boundary

    // Undo swaps the text with the one kept; redo swaps it back.
    bool canUndo() const { return m_canUndo; }
    bool canRedo() const { return m_canRedo; }
    void undo() { swapUndo(false); }
    void redo() { swapUndo(true); }
    void clearUndo();

private:
    void replace(qsizetype from, qsizetype to, const QString &with);
    void swapUndo(bool redo);
    qsizetype pairStart(qsizetype position) const;

    QString m_text;
    qsizetype m_cursor = 0;
    qsizetype m_anchor = 0;
    quint64 m_revision = 0;
    // The one undo step: the text and cursor before the last edit (or, once undone, after it).
    QString m_undoText;
    qsizetype m_undoCursor = 0;
    bool m_canUndo = false, m_canRedo = false;
};

// The keys on a long text, as Qt's line edit handles them on a short one: the first row
// that matches the key does its work. A key that writes does nothing on a read-only field
// (and still goes no further).
struct LongTextKey
{
    QKeySequence::StandardKey key;
    bool writes;
    void (*act)(LongTextEditor &editor);
};

// The row of the table for `event`, or nullptr: Undo, Redo, Select All, Copy, Paste, Cut,
// the moves and selections by character, word and line, the deletions.
const LongTextKey *longTextKeyFor(const QKeyEvent &event);

// Puts the selection, if there is one, on the clipboard (or the system's selection).
void copyToClipboard(const LongTextEditor &editor, QClipboard::Mode mode = QClipboard::Clipboard);

} // namespace platform
