// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Kalkulator developers
#include "longtexteditor.h"

#include <QGuiApplication>
#include <QKeyEvent>

#include <algorithm>
#include <iterator>
#include <string_view>

namespace platform {

namespace {

// The punctuation that makes a word of its own, as in Qt's line edit.
bool isWordSeparator(QChar c)
{
    // The underscore is not in this list, so "a_b" counts as one word.
    static constexpr std::string_view kSeparators = ".,?!@#$:;-<>[](){}=/+%&^*'\"`~|\\";
    // The range check must come before the narrowing to char, which keeps only the low byte:
    // U+012B would otherwise become 0x2B and be taken for "+".
    return c.unicode() < 0x80 && kSeparators.find(char(c.unicode())) != std::string_view::npos;
}

} // namespace

// A position between the halves of a surrogate pair moves back to the pair's start.
qsizetype LongTextEditor::pairStart(qsizetype position) const
{
    // Callers may pass any number; clamping first also keeps the two reads below inside the text.
    position = std::clamp<qsizetype>(position, 0, m_text.size());
    // With "a" followed by one surrogate pair (size 3), position 2 lies between the halves and
    // becomes 1. Both halves are checked, so a lone low surrogate leaves the position alone.
    if (position > 0 && position < m_text.size() && m_text.at(position).isLowSurrogate()
        && m_text.at(position - 1).isHighSurrogate())
        --position;
    return position;
}

void LongTextEditor::follow(const QString &text, qsizetype cursor, qsizetype anchor)
{
    // Compares the buffer's address and the size, not the characters, so the check costs the same
    // for a text of any length. Equal text held in a different buffer is taken over as a change
    // and raises the revision.
    if (text.constData() != m_text.constData() || text.size() != m_text.size()) {
        m_text = text;
        ++m_revision;
    }
    // Only now, after the new text is in place, since pairStart clamps to m_text and looks for
    // pairs in it.
    m_cursor = pairStart(cursor);
    m_anchor = pairStart(anchor);
}

void LongTextEditor::clear()
{
    m_text = QString();
    // The count goes on rather than back to 0, so a caller that remembers an earlier revision
    // still sees a difference.
    ++m_revision;
    m_cursor = m_anchor = 0;
    clearUndo();
}

void LongTextEditor::clearUndo()
{
    // The kept text can be as large as the shown one; assigning a null string gives up this
    // editor's hold on its buffer.
    m_undoText = QString();
    m_undoCursor = 0;
    m_canUndo = m_canRedo = false;
}

qsizetype LongTextEditor::nextPosition(qsizetype from) const
{
    if (from >= m_text.size())
        return m_text.size();
    // With a pair at 1 and 2, the step from 1 goes to 3. A high surrogate that ends the text
    // counts as one step, so the result stays within the text. `from` must not be negative.
    return from + (m_text.at(from).isHighSurrogate() && from + 1 < m_text.size() ? 2 : 1);
}

qsizetype LongTextEditor::previousPosition(qsizetype from) const
{
    if (from <= 0)
        return 0;
    // The mirror of nextPosition, judged by the unit before `from`: with a pair at 1 and 2, 3 goes
    // back to 1. `from` must not exceed the text's size.
    return from - (m_text.at(from - 1).isLowSurrogate() && from > 1 ? 2 : 1);
}

qsizetype LongTextEditor::wordBoundary(qsizetype from, bool forward) const
{
    const qsizetype size = m_text.size();
    qsizetype at = std::clamp<qsizetype>(from, 0, size);
    auto space = [&](qsizetype i) { return m_text.at(i).isSpace(); };
    auto separator = [&](qsizetype i) { return isWordSeparator(m_text.at(i)); };
    if (forward) {
        // Spaces under the start are skipped before the run, so in "abc+def  gh" going forward
        // from 7 passes both spaces and then "gh", ending at 11.
        while (at < size && space(at))
            ++at;
        if (at < size && separator(at)) {
            while (at < size && separator(at))
                ++at;
        } else {
            while (at < size && !space(at) && !separator(at))
                ++at;
        }
        while (at < size && space(at))
            ++at;
    } else {
        // Going back looks at the character before `at`, and the spaces come first: in "abc+def
        // gh", 9 goes over the spaces to 7 and over "def" to 4.
        while (at > 0 && space(at - 1))
            --at;
        if (at > 0 && separator(at - 1)) {
            while (at > 0 && separator(at - 1))
                --at;
        } else {
            while (at > 0 && !space(at - 1) && !separator(at - 1))
                --at;
        }
    }
    return at;
}

std::pair<qsizetype, qsizetype> LongTextEditor::wordAt(qsizetype at) const
{
    at = std::clamp<qsizetype>(at, 0, m_text.size());
    // Forward and then back finds the start of the word even when `at` is already on it. In
    // "abc+def  gh" with `at` 5: forward to 9, back to 4, the end forward again at 9, then trimmed
    // to 7, giving {4, 7}.
    const qsizetype start = wordBoundary(wordBoundary(at, true), false);
    qsizetype end = wordBoundary(start, true);
    // The trim stops at `at`, which is never negative, so a text of nothing but spaces cannot take
    // the index below 0.
    while (end > at && m_text.at(end - 1).isSpace())
        --end;
    return {start, end};
}

void LongTextEditor::moveTo(qsizetype position, bool select)
{
    m_cursor = pairStart(position);
    if (!select)
        m_anchor = m_cursor;
}

void LongTextEditor::setSelection(qsizetype anchor, qsizetype cursor)
{
    m_anchor = pairStart(anchor);
    m_cursor = pairStart(cursor);
}

// Every edit puts the text together anew, which keeps no step per character; the text
// before it is kept for one undo.
void LongTextEditor::replace(qsizetype from, qsizetype to, const QString &with)
{
    // This assignment shares the buffer; the edit of m_text below then detaches into one of its
    // own, leaving the kept text untouched. It therefore has to come before the edit.
    m_undoText = m_text;
    m_undoCursor = m_cursor;
    m_canUndo = true;
    // The single slot has just been overwritten, so a text that was waiting there for redo is
    // gone.
    m_canRedo = false;
    // Expects 0 <= from <= to <= size. Replacing 1 to 3 of "12345" with "9" gives "1945" and puts
    // the cursor at 2.
    m_text.replace(from, to - from, with);
    ++m_revision;
    m_cursor = m_anchor = from + with.size();
}

void LongTextEditor::insert(const QString &with)
{
    replace(selectionStart(), selectionEnd(), with);
}

void LongTextEditor::removeSelection()
{
    // Without a selection nothing is recorded, so the undo step of the last real edit survives.
    if (hasSelection())
        replace(selectionStart(), selectionEnd(), QString());
}

void LongTextEditor::deleteForward()
{
    if (hasSelection())
        removeSelection();
    else
        replace(m_cursor, nextPosition(m_cursor), QString());
}

void LongTextEditor::deleteBack()
{
    if (hasSelection())
        removeSelection();
    else
        replace(previousPosition(m_cursor), m_cursor, QString());
}

void LongTextEditor::deleteWord(bool forward)
{
    // The span to delete is made a selection first: in "abc+def  gh", forward from 4 selects "def
    // " and leaves "abc+gh".
    if (!hasSelection())
        moveTo(wordBoundary(m_cursor, forward), true);
    // When the cursor was already at the text's end in that direction, the selection is empty and
    // this does nothing.
    removeSelection();
}

void LongTextEditor::swapUndo(bool redo)
{
    if (redo ? !m_canRedo : !m_canUndo)
        return;
    // One slot serves both directions: swapping moves no characters, and the text being left
    // becomes the one to return to. After "3" is typed behind "12", undo shows "12" with the
    // cursor at 2 and keeps "123" with 3 for redo.
    std::swap(m_text, m_undoText);
    ++m_revision;
    const qsizetype cursor = m_cursor;
    m_cursor = m_anchor = std::clamp<qsizetype>(m_undoCursor, 0, m_text.size());
    m_undoCursor = cursor;
    // Exactly one direction is open after a swap: undo allows only redo, and redo only undo.
    m_canUndo = redo;
    m_canRedo = !redo;
}

void copyToClipboard(const LongTextEditor &editor, QClipboard::Mode mode)
{
    // An empty selection leaves the clipboard's content as it was instead of replacing it with an
    // empty text.
    if (editor.hasSelection())
        QGuiApplication::clipboard()->setText(editor.selectedText(), mode);
}

namespace {

// Order matters where one key press matches several rows, as the first one wins. The text is
// treated as a single line, so the line and block rows go to the start or end of all of it. Rows
// marked as writing are the ones that can change the text; a new row that edits needs the mark
// too.
const LongTextKey kLongTextKeys[] = {
    {QKeySequence::Undo, false, [](LongTextEditor &e) { e.undo(); }},
    {QKeySequence::Redo, false, [](LongTextEditor &e) { e.redo(); }},
    {QKeySequence::SelectAll, false, [](LongTextEditor &e) { e.selectAll(); }},
    {QKeySequence::Copy, false, [](LongTextEditor &e) { copyToClipboard(e); }},
    {QKeySequence::Paste, true, [](LongTextEditor &e) { e.insert(QGuiApplication::clipboard()->text()); }},
    {QKeySequence::Cut, true,
     [](LongTextEditor &e) {
         // Copying comes first, because the removal leaves no selection to copy.
         copyToClipboard(e);
         e.removeSelection();
     }},
    {QKeySequence::MoveToStartOfLine, false, [](LongTextEditor &e) { e.moveTo(0, false); }},
    {QKeySequence::MoveToStartOfBlock, false, [](LongTextEditor &e) { e.moveTo(0, false); }},
    {QKeySequence::MoveToEndOfLine, false, [](LongTextEditor &e) { e.moveTo(e.text().size(), false); }},
    {QKeySequence::MoveToEndOfBlock, false, [](LongTextEditor &e) { e.moveTo(e.text().size(), false); }},
    {QKeySequence::SelectStartOfLine, false, [](LongTextEditor &e) { e.moveTo(0, true); }},
    {QKeySequence::SelectStartOfBlock, false, [](LongTextEditor &e) { e.moveTo(0, true); }},
    {QKeySequence::SelectEndOfLine, false, [](LongTextEditor &e) { e.moveTo(e.text().size(), true); }},
    {QKeySequence::SelectEndOfBlock, false, [](LongTextEditor &e) { e.moveTo(e.text().size(), true); }},
    {QKeySequence::MoveToNextChar, false, [](LongTextEditor &e) { e.moveTo(e.nextPosition(e.cursor()), false); }},
    {QKeySequence::MoveToPreviousChar, false,
     [](LongTextEditor &e) { e.moveTo(e.previousPosition(e.cursor()), false); }},
    {QKeySequence::SelectNextChar, false, [](LongTextEditor &e) { e.moveTo(e.nextPosition(e.cursor()), true); }},
    {QKeySequence::SelectPreviousChar, false,
     [](LongTextEditor &e) { e.moveTo(e.previousPosition(e.cursor()), true); }},
    {QKeySequence::MoveToNextWord, false, [](LongTextEditor &e) { e.moveTo(e.wordBoundary(e.cursor(), true), false); }},
    {QKeySequence::SelectNextWord, false, [](LongTextEditor &e) { e.moveTo(e.wordBoundary(e.cursor(), true), true); }},
    {QKeySequence::MoveToPreviousWord, false,
     [](LongTextEditor &e) { e.moveTo(e.wordBoundary(e.cursor(), false), false); }},
    {QKeySequence::SelectPreviousWord, false,
     [](LongTextEditor &e) { e.moveTo(e.wordBoundary(e.cursor(), false), true); }},
    {QKeySequence::Delete, true, [](LongTextEditor &e) { e.deleteForward(); }},
    {QKeySequence::DeleteEndOfWord, true, [](LongTextEditor &e) { e.deleteWord(true); }},
    {QKeySequence::DeleteStartOfWord, true, [](LongTextEditor &e) { e.deleteWord(false); }},
    {QKeySequence::DeleteEndOfLine, true,
     [](LongTextEditor &e) {
         // With the cursor at the end and nothing selected, the selection stays empty, and both
         // the clipboard and the undo step are left alone.
         e.moveTo(e.text().size(), true);
         copyToClipboard(e);
         e.removeSelection();
     }},
    {QKeySequence::DeleteCompleteLine, true,
     [](LongTextEditor &e) {
         e.selectAll();
         copyToClipboard(e);
         e.removeSelection();
     }},
};

} // namespace

const LongTextKey *longTextKeyFor(const QKeyEvent &event)
{
    // QKeyEvent::matches compares with the platform's own bindings for each standard key, so no
    // key codes are needed here.
    const auto row = std::find_if(std::begin(kLongTextKeys), std::end(kLongTextKeys),
                                  [&event](const LongTextKey &k) { return event.matches(k.key); });
    // The pointer leads into the static table and stays valid; the caller does not own it. The row
    // is only looked up: the caller has to check `writes` against a read-only field before it
    // calls `act`.
    return row == std::end(kLongTextKeys) ? nullptr : row;
}

} // namespace platform
