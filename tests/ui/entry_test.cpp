// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Kalkulator developers
// The entry keys by mouse: digits, ",", "C" and "CE", and the digit action's checked scan
// over the keypad.
#include "uitest.h"

using uitest::FormTest;

namespace {

class EntryTest : public FormTest
{
};

// Clicks on a fresh window; the display and CommaEntered afterwards. CommaEntered says
// whether "," was clicked since the last "CE", not whether the display holds a comma.
TEST_F(EntryTest, ClickSequencesBuildTheDisplay)
{
    const struct
    {
        QStringList clicks;
        const char *display;
        bool commaEntered;
    } cases[] = {
        {{"1", "2", ",", "5"}, "12,5", true},
        {{"1", "2", ",", "5", ","}, "12,5", true},
        {{","}, ",", true},
        {{",", "5"}, ",5", true},
        {{"1", ",", "C"}, "", true},
        {{"1", ",", "C", ","}, "", true},
        {{"1", ",", "CE"}, "", false},
        {{"1", ",", "CE", ","}, ",", true},
        {{"7", "8", "9", "4", "5", "6", "1", "2", "3", "0"}, "7894561230", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.clicks.join(QLatin1Char(' ')).toStdString());
        uitest::resetCalculatorState();
        form().Edit1->clear();
        for (const QString &caption : c.clicks)
            click(caption);
        EXPECT_EQ(display(), QString::fromLatin1(c.display));
        EXPECT_EQ(Unit1::CommaEntered, c.commaEntered);
    }
    EXPECT_TRUE(recorder().errors.isEmpty());
}

// What a digit key appends is its caption, whatever its name; the scan runs over all 28
// children of the keypad every time.
TEST_F(EntryTest, EachDigitKeyAppendsItsCaptionAndTheScanEndsAt28)
{
    const struct
    {
        TButton *key;
        const char *caption;
    } keys[] = {
        {form().Button1, "1"}, {form().Button2, "2"},  {form().Button3, "3"}, {form().Button4, "4"},
        {form().Button5, "5"}, {form().Button6, "6"},  {form().Button7, "9"}, {form().Button8, "8"},
        {form().Button9, "7"}, {form().Button11, "0"},
    };
    for (const auto &k : keys) {
        SCOPED_TRACE(k.caption);
        form().Edit1->setText(QStringLiteral("x"));
        Unit1::KeyIndex = -1;
        click(k.key);
        EXPECT_EQ(display(), QStringLiteral("x") + QLatin1String(k.caption));
        EXPECT_EQ(Unit1::KeyIndex, 28);
    }
}

TEST_F(EntryTest, TypedCommaAppendsWithoutSettingCommaEntered)
{
    type(QStringLiteral("1,"));
    EXPECT_FALSE(Unit1::CommaEntered);
    click(QStringLiteral(","));
    EXPECT_EQ(display(), QStringLiteral("1,,"));
    EXPECT_TRUE(Unit1::CommaEntered);
}

// A keypad with a label between two keys: the scan casts every child to a button, so it
// fails on the label whichever key was clicked, after appending the caption of a key
// that comes before it.
TEST_F(EntryTest, ScanFailsOnAChildThatIsNoButton)
{
    openForm(uitest::fixture("label_in_keypad.form"));
    const QString invalidCast = QStringLiteral("Invalid class typecast.");

    click(QStringLiteral("1"));
    EXPECT_EQ(display(), QStringLiteral("1"));
    EXPECT_EQ(recorder().errors, QStringList{invalidCast});
    EXPECT_EQ(Unit1::KeyIndex, 1);

    Unit1::KeyIndex = 0;
    click(QStringLiteral("3"));
    EXPECT_EQ(display(), QStringLiteral("1"));
    EXPECT_EQ(recorder().errors, QStringList({invalidCast, invalidCast}));
    EXPECT_EQ(Unit1::KeyIndex, 1);
}

} // namespace
