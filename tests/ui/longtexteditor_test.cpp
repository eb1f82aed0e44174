// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Kalkulator developers
// The long text's editor on its own, without a widget: positions, word boundaries, the
// selection, the edits and the one undo step, with characters outside the Basic
// Multilingual Plane, whose surrogate pairs the cursor never splits.
#include "platform/text/longtexteditor.h"

#include "uitest.h"

#include <gtest/gtest.h>

#include <QKeyEvent>

#include <functional>
#include <random>

namespace {

using platform::LongTextEditor;
using platform::LongTextKey;
using platform::longTextKeyFor;

// "😀" (U+1F600) and "𝄞" (U+1D11E): two UTF-16 units each.
const QString kSmile = QString::fromUtf8("\xF0\x9F\x98\x80");
const QString kClef = QString::fromUtf8("\xF0\x9D\x84\x9E");

// Decodes the bytes as UTF-8 whatever the compiler's own character set is; the struct fields named
// text in the tables below hide this function only inside their struct, so the rows can still call
// it.
QString text(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

// A position counts UTF-16 units and lies between two of them, so it splits a pair when the unit
// before it is the high surrogate and the unit after it the low one. In "a😀b" (a, high, low, b)
// that is true of position 2 alone. A surrogate without its partner makes no pair and is not
// reported.
bool splitsPair(const QString &text, qsizetype position)
{
    // The two bounds come first because at() must not be called outside the text: position 0 has
    // no unit before it and position size() none after it. They also make out-of-range positions
    // count as not splitting, so callers have to check the range separately.
    return position > 0 && position < text.size() && text.at(position - 1).isHighSurrogate()
           && text.at(position).isLowSurrogate();
}

TEST(LongTextEditor, StepsOverCharactersAndWords)
{
    const struct
    {
        const char *name;
        QString text;
        // The place where the row starts, which must not lie inside a pair, because follow() would
        // move the cursor off it.
        qsizetype from;
        // A word step forward passes the rest of the word and the spaces behind it: in "abc def"
        // it goes from 1 to 4, the start of "def". A word step back passes spaces first and then
        // the word, so "ab  " goes from 4 to 0. Runs of punctuation are words of their own, while
        // surrogate pairs join the letters around them. At either end of the text a step stays
        // where it is.
        qsizetype next, previous, wordForward, wordBack;
    } cases[] = {
        {"asciiMiddle", text("abc def"), 1, 2, 0, 4, 0},
        {"asciiEnds", text("ab"), 0, 1, 0, 2, 0},
        {"atTheEnd", text("ab"), 2, 2, 1, 2, 0},
        {"pairAhead", QLatin1Char('a') + kSmile + QLatin1Char('b'), 1, 3, 0, 4, 0},
        {"pairBehind", QLatin1Char('a') + kSmile + QLatin1Char('b'), 3, 4, 1, 4, 0},
        {"twoPairs", kSmile + kClef, 2, 4, 0, 4, 0},
        {"pairsInWords", kSmile + QLatin1String("x ") + kClef + QLatin1Char('+'), 3, 4, 2, 6, 0},
        {"wordAfterPairs", kSmile + QLatin1String("x ") + kClef + QLatin1Char('+'), 6, 7, 4, 7, 4},
        {"loneHighAtTheEnd", text("a") + QChar(0xD83D), 1, 2, 0, 2, 0},
        {"punctuationIsAWord", text("abc+-def  gh"), 3, 4, 2, 5, 0},
        {"wordThenItsSpaces", text("abc+-def  gh"), 5, 6, 4, 10, 3},
        {"backOverSpaces", text("abc+-def  gh"), 10, 11, 9, 12, 5},
        {"backFromTheEnd", text("ab  "), 4, 4, 3, 4, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        LongTextEditor editor;
        editor.follow(c.text, c.from, c.from);
        // Stops the test if follow() had to move the cursor, since the four expectations below are
        // measured from c.from itself.
        ASSERT_EQ(editor.cursor(), c.from);
        EXPECT_EQ(editor.nextPosition(c.from), c.next);
        EXPECT_EQ(editor.previousPosition(c.from), c.previous);
        EXPECT_EQ(editor.wordBoundary(c.from, true), c.wordForward);
        EXPECT_EQ(editor.wordBoundary(c.from, false), c.wordBack);
    }
}

TEST(LongTextEditor, DoubleClickWordLeavesTheSpacesAfterIt)
{
    // Units 0 to 8 hold "abc def" and two spaces, 9 to 12 the two pairs, 13 the "+" and 14 the
    // "x". The pairs touch, so they form one word from 9 to 13.
    const QString words = text("abc def  ") + kSmile + kClef + QLatin1String("+x");
    const struct
    {
        // The end is the position after the word's last character. From 5 the word is 4 to 7,
        // without the spaces at 7 and 8 that a forward word step would have passed as well.
        qsizetype at, start, end;
    } cases[] = {{0, 0, 3}, {1, 0, 3}, {5, 4, 7}, {9, 9, 13}, {11, 9, 13}, {13, 13, 14}, {14, 14, 15}};
    LongTextEditor editor;
    // The cursor stays at 0 for all rows: wordAt() answers for the position it is given, not for
    // the cursor.
    editor.follow(words, 0, 0);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.at);
        EXPECT_EQ(editor.wordAt(c.at), std::make_pair(c.start, c.end));
    }
}

TEST(LongTextEditor, EditsUndoOneStepAndNeverSplitAPair)
{
    using Steps = std::function<void(LongTextEditor &)>;
    const QString pairText = QLatin1Char('a') + kSmile + QLatin1Char('b'); // a, high, low, b
    const struct
    {
        const char *name;
        QString text;
        // The anchor is the end of the selection that stays put and the cursor the end that moves.
        // Equal values mean no selection, and a cursor before the anchor is a backward selection,
        // such as 3 and 1 over "23" in "12345".
        qsizetype anchor, cursor;
        Steps steps;
        QString expected;
        qsizetype expectedAnchor, expectedCursor;
        bool canUndo, canRedo;
    } cases[] = {
        {"typeOverTheSelection", text("12345"), 1, 3, [](auto &e) { e.insert(QStringLiteral("x")); }, text("1x45"), 2,
         2, true, false},
        {"typeOverABackwardSelection", text("12345"), 3, 1, [](auto &e) { e.insert(QStringLiteral("xy")); },
         text("1xy45"), 3, 3, true, false},
        {"followSnapsIntoAPairToItsStart", pairText, 2, 2, [](auto &) {}, pairText, 1, 1, false, false},
        {"moveIntoAPairSnapsToItsStart", pairText, 0, 0, [](auto &e) { e.moveTo(2, false); }, pairText, 1, 1, false,
         false},
        {"moveBeyondTheEndStopsThere", pairText, 0, 0, [](auto &e) { e.moveTo(99, true); }, pairText, 0, 4, false,
         false},
        {"selectionEndsSnap", pairText, 0, 0, [](auto &e) { e.setSelection(2, -5); }, pairText, 1, 0, false, false},
        {"selectAcrossAPair", pairText, 0, 0,
         [](auto &e) {
             // From 0 the cursor goes to 1 and then over the whole pair to 3. Passing true keeps
             // the anchor at 0, so the selection grows with both steps.
             e.moveTo(e.nextPosition(e.cursor()), true);
             e.moveTo(e.nextPosition(e.cursor()), true);
         },
         pairText, 0, 3, false, false},
        {"backspaceRemovesAWholePair", pairText, 3, 3, [](auto &e) { e.deleteBack(); }, text("ab"), 1, 1, true, false},
        {"deleteRemovesAWholePair", pairText, 1, 1, [](auto &e) { e.deleteForward(); }, text("ab"), 1, 1, true, false},
        {"deleteRemovesTheSelectionOnly", text("abcd"), 1, 3, [](auto &e) { e.deleteForward(); }, text("ad"), 1, 1,
         true, false},
        {"deleteWordBack", text("abc def"), 7, 7, [](auto &e) { e.deleteWord(false); }, text("abc "), 4, 4, true,
         false},
        {"deleteWordForwardOfAPairWord", kSmile + text(" x"), 0, 0, [](auto &e) { e.deleteWord(true); }, text("x"), 0,
         0, true, false},
        {"deleteWordTakesTheSelectionFirst", text("abc def"), 0, 1, [](auto &e) { e.deleteWord(true); }, text("bc def"),
         0, 0, true, false},
        {"removeWithoutSelectionKeepsAll", text("abc"), 1, 1, [](auto &e) { e.removeSelection(); }, text("abc"), 1, 1,
         false, false},
        {"undoPutsTextAndCursorBack", text("abc"), 1, 1,
         [](auto &e) {
             // The insertion gives "aXbc" with the cursor at 2. Undoing it restores the cursor
             // along with the text, and the step changes from undoable to redoable.
             e.insert(QStringLiteral("X"));
             e.undo();
         },
         text("abc"), 1, 1, false, true},
        {"redoPutsTheEditBack", text("abc"), 1, 1,
         [](auto &e) {
             e.insert(QStringLiteral("X"));
             e.undo();
             e.redo();
         },
         text("aXbc"), 2, 2, true, false},
        {"undoIsOneStepDeep", text("abc"), 1, 1,
         [](auto &e) {
             // The text grows to "aXYbc" and the first undo takes the Y away. The second finds no
             // step left and changes nothing, so the X stays and the redo of the Y is still there.
             e.insert(QStringLiteral("X"));
             e.insert(QStringLiteral("Y"));
             e.undo();
             e.undo();
         },
         text("aXbc"), 2, 2, false, true},
        {"anEditDropsTheRedo", text("abc"), 1, 1,
         [](auto &e) {
             // The undone X could be redone until the Z goes in; a new edit starts from the
             // current text, so the old redo no longer applies.
             e.insert(QStringLiteral("X"));
             e.undo();
             e.insert(QStringLiteral("Z"));
         },
         text("aZbc"), 2, 2, true, false},
        {"undoAfterFollowingTheField", text("abc"), 3, 3,
         [](auto &e) {
             e.insert(QStringLiteral("d"));
             // Following the same text keeps the undo step. The undo then goes back to the cursor
             // from before the insertion, 3, and not to the 0 and 2 set here.
             e.follow(e.text(), 0, 2); // the field moved the cursor and selected
             e.undo();
         },
         text("abc"), 3, 3, false, true},
        {"clearedUndoDoesNothing", text("abc"), 1, 1,
         [](auto &e) {
             e.insert(QStringLiteral("X"));
             // Forgets the step but leaves the text and cursor of the edit, so neither undo nor
             // redo is available afterwards.
             e.clearUndo();
             e.undo();
         },
         text("aXbc"), 2, 2, false, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        LongTextEditor editor;
        // follow() takes the cursor before the anchor, the reverse of the order in the table.
        editor.follow(c.text, c.cursor, c.anchor);
        c.steps(editor);
        EXPECT_EQ(editor.text(), c.expected);
        EXPECT_EQ(editor.anchor(), c.expectedAnchor);
        EXPECT_EQ(editor.cursor(), c.expectedCursor);
        EXPECT_EQ(editor.canUndo(), c.canUndo);
        EXPECT_EQ(editor.canRedo(), c.canRedo);
        // selectionStart() and selectionEnd() are the two ends in text order whichever way the
        // selection runs. Without a selection the length is 0 and both sides are empty.
        EXPECT_EQ(editor.selectedText(),
                  c.expected.mid(editor.selectionStart(), editor.selectionEnd() - editor.selectionStart()));
    }
}

// Only a change of the text counts as one: following the field's own text again, or
// moving, is none; an edit, an undo and another text are.
TEST(LongTextEditor, RevisionCountsChangesOfTheText)
{
    LongTextEditor editor;
    const QString field = QStringLiteral("12,5");
    editor.follow(field, 4, 4);
    quint64 revision = editor.revision();
    // The steps share one editor and run in table order, each from the state that the one before
    // it left.
    const std::pair<const char *, std::function<void()>> steps[] = {
        {"followTheSameText", [&] { editor.follow(field, 1, 2); }},
        {"move", [&] { editor.moveTo(0, true); }},
        {"selectAll", [&] { editor.selectAll(); }},
    };
    for (const auto &[name, step] : steps) {
        SCOPED_TRACE(name);
        step();
        EXPECT_EQ(editor.revision(), revision);
    }
    // The order matters here: the whole text is still selected from the last step above, so the
    // insertion turns "12,5" into "7", the undo brings "12,5" back, and the next two lead to "8"
    // and to an empty text. Each entry therefore really changes the text.
    const std::pair<const char *, std::function<void()>> changes[] = {
        {"insert", [&] { editor.insert(QStringLiteral("7")); }},
        {"undo", [&] { editor.undo(); }},
        {"followAnotherText", [&] { editor.follow(QStringLiteral("8"), 1, 1); }},
        {"clear", [&] { editor.clear(); }},
    };
    for (const auto &[name, change] : changes) {
        SCOPED_TRACE(name);
        change();
        EXPECT_NE(editor.revision(), revision);
        // Moves the baseline on, so that each change is compared with the revision just before it
        // rather than with the first one.
        revision = editor.revision();
    }
    EXPECT_TRUE(editor.text().isEmpty());
    EXPECT_FALSE(editor.canUndo());
}

// Every step from every place in texts full of surrogate pairs, spaces and punctuation
// ends between two characters, never inside a pair.
TEST(LongTextEditor, NoStepEndsInsideASurrogatePair)
{
    const QString pieces[] = {kSmile,
                              kClef,
                              QStringLiteral("a"),
                              QStringLiteral(" "),
                              QStringLiteral("+"),
                              QStringLiteral(","),
                              QStringLiteral("7")};
    // The fixed seed gives the same samples on every run, so a failure can be repeated.
    std::mt19937 random(12);
    for (int round = 0; round < 50; ++round) {
        QString sample;
        for (int i = 0; i < 40; ++i)
            sample += pieces[random() % std::size(pieces)];
        SCOPED_TRACE(sample.toStdString());
        LongTextEditor editor;
        // Starts one position before the text and ends one after it, so follow() also has to bring
        // positions outside the text back into it.
        for (qsizetype at = -1; at <= sample.size() + 1; ++at) {
            editor.follow(sample, at, at);
            ASSERT_FALSE(splitsPair(sample, editor.cursor())) << at;
            // The steps are measured from where the cursor really is, which differs from `at` when
            // `at` was outside the text or inside a pair.
            const qsizetype from = editor.cursor();
            for (const qsizetype to :
                 {editor.nextPosition(from), editor.previousPosition(from), editor.wordBoundary(from, true),
                  editor.wordBoundary(from, false), editor.wordAt(from).first, editor.wordAt(from).second}) {
                EXPECT_GE(to, 0) << from;
                EXPECT_LE(to, sample.size()) << from;
                EXPECT_FALSE(splitsPair(sample, to)) << from << " -> " << to;
            }
            // A separate editor takes the edits, as they change the text that the steps above are
            // checked against.
            LongTextEditor deleting;
            deleting.follow(sample, at, at);
            deleting.deleteBack();
            deleting.deleteForward();
            // A high surrogate has to be followed by a low one, and any other unit must not be.
            // That catches a high half left alone as well as a low half behind an ordinary
            // character.
            for (qsizetype i = 0; i < deleting.text().size(); ++i) // no half pair is left
                EXPECT_EQ(deleting.text().at(i).isHighSurrogate(),
                          i + 1 < deleting.text().size() && deleting.text().at(i + 1).isLowSurrogate())
                    << at;
        }
    }
}

} // namespace

// The keys on a long text act on the editor alone, as Qt's line edit's keys act on a
// short text; the keys that write are marked, so that a read-only field ignores them.
TEST(LongTextKeys, ActOnTheEditorAsTheLineEditsKeysDo)
{
    const struct
    {
        const char *name;
        int key;
        Qt::KeyboardModifiers modifiers;
        // The cursor comes first here, unlike in the table of edits above, and matches the
        // argument order of follow().
        qsizetype cursor, anchor; // before the key, in "abc+def gh"
        const char *text;         // after the key
        // With Shift the anchor stays at 5 while the cursor moves; without it both end at the same
        // place. Ctrl+Right from 0 stops at 3, before the "+", because punctuation is a word of
        // its own.
        qsizetype cursorAfter, anchorAfter;
        bool writes;
    } cases[] = {
        {"Home", Qt::Key_Home, Qt::NoModifier, 5, 5, "abc+def gh", 0, 0, false},
        {"Shift+End", Qt::Key_End, Qt::ShiftModifier, 5, 5, "abc+def gh", 10, 5, false},
        {"Ctrl+Right", Qt::Key_Right, Qt::ControlModifier, 0, 0, "abc+def gh", 3, 3, false},
        {"Shift+Left", Qt::Key_Left, Qt::ShiftModifier, 5, 5, "abc+def gh", 4, 5, false},
        {"Delete", Qt::Key_Delete, Qt::NoModifier, 3, 3, "abcdef gh", 3, 3, true},
        {"Ctrl+Backspace", Qt::Key_Backspace, Qt::ControlModifier, 10, 10, "abc+def ", 8, 8, true},
        {"Ctrl+A", Qt::Key_A, Qt::ControlModifier, 5, 5, "abc+def gh", 10, 0, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        LongTextEditor editor;
        editor.follow(QStringLiteral("abc+def gh"), c.cursor, c.anchor);
        const QKeyEvent event(QEvent::KeyPress, c.key, c.modifiers);
        const LongTextKey *row = longTextKeyFor(event);
        // A key without a row gives a null pointer, so the test has to stop here before the row is
        // used.
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->writes, c.writes);
        // The row changes the editor directly, with no widget or event delivery involved. It does
        // not look at its own `writes` mark in these cases: the caller reads that mark before
        // acting.
        row->act(editor);
        EXPECT_EQ(editor.text(), QString::fromLatin1(c.text));
        EXPECT_EQ(editor.cursor(), c.cursorAfter);
        EXPECT_EQ(editor.anchor(), c.anchorAfter);
    }
    // A typed character is no row of the table: the field inserts it itself.
    EXPECT_EQ(longTextKeyFor(QKeyEvent(QEvent::KeyPress, Qt::Key_5, Qt::NoModifier, QStringLiteral("5"))), nullptr);
}
