// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Kalkulator developers
// What assistive technology sees of the window: every key, the display field and the
// memory indicator carry a name a screen reader can speak, read through Qt's
// accessibility interfaces as a screen reader's bridge reads them, while the captions
// stay as the window shows them; and the keys can be pressed through those interfaces.
#include "uitest.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QTest>

#include <iterator>

using uitest::FormTest;

namespace {

class AccessibilityTest : public FormTest
{
protected:
    static QAccessibleInterface *accessible(QWidget *widget)
    {
        QAccessibleInterface *face = QAccessible::queryAccessibleInterface(widget);
        EXPECT_NE(face, nullptr) << widget->objectName().toStdString();
        return face;
    }
    static QString spokenName(QWidget *widget)
    {
        QAccessibleInterface *face = accessible(widget);
        return face ? face->text(QAccessible::Name) : QString();
    }
};

TEST_F(AccessibilityTest, EveryKeyHasASpokenNameAndKeepsItsCaption)
{
    const struct
    {
        const char *caption;
        const char *name;
    } keys[] = {
        {"0", "zero"}, {"1", "one"}, {"2", "two"}, {"3", "three"}, {"4", "four"},
        {"5", "five"}, {"6", "six"}, {"7", "seven"}, {"8", "eight"}, {"9", "nine"},
        {",", "decimal comma"}, {"+/-", "plus or minus"},
        {"+", "plus"}, {"-", "minus"}, {"*", "times"}, {"/", "divided by"}, {"=", "equals"},
        {"sqr", "square"}, {"sqrt", "square root"}, {"sin", "sine"}, {"cos", "cosine"},
        {"ln", "natural logarithm"}, {"log", "logarithm"},
        {"x=>M", "memory store"}, {"MR", "memory recall"}, {"MC", "memory clear"},
        {"C", "clear"}, {"CE", "clear entry"},
    };
    static_assert(std::size(keys) == 28);
    for (const auto &k : keys) {
        SCOPED_TRACE(k.caption);
        TButton *button = key(QString::fromLatin1(k.caption)); // found by its unchanged caption
        ASSERT_NE(button, nullptr);
        QAccessibleInterface *face = accessible(button);
        ASSERT_NE(face, nullptr);
        EXPECT_EQ(face->role(), QAccessible::Button);
        EXPECT_EQ(face->text(QAccessible::Name), QString::fromLatin1(k.name));
    }
}

// The display's name says what it is; its text stays the value a screen reader reads out.
TEST_F(AccessibilityTest, DisplaySpeaksItsNameAndItsNumber)
{
    QAccessibleInterface *face = accessible(form().Edit1);
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(face->role(), QAccessible::EditableText);
    EXPECT_EQ(face->text(QAccessible::Name), QStringLiteral("display"));
    click("4");
    click("2");
    EXPECT_EQ(face->text(QAccessible::Value), QStringLiteral("42"));
}

// Its name stays; its description follows what it shows, so the "M" is spoken too.
TEST_F(AccessibilityTest, MemoryIndicatorHasASpokenNameWhateverItShows)
{
    QAccessibleInterface *face = accessible(form().Label1);
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(spokenName(form().Label1), QStringLiteral("memory indicator"));
    click("5");
    click("x=>M");
    EXPECT_EQ(form().Label1->Caption(), QStringLiteral("M"));
    EXPECT_EQ(spokenName(form().Label1), QStringLiteral("memory indicator"));
    EXPECT_EQ(face->text(QAccessible::Description), QStringLiteral("M"));
    click("MC");
    EXPECT_EQ(face->text(QAccessible::Description), QString());
}

// A screen reader presses a key through its action, with no mouse or focus involved:
// the key's own action runs, as for a click. Qt animates that press, showing the key
// down for a moment before it clicks, so each press is awaited.
TEST_F(AccessibilityTest, KeysPressedThroughTheirActionCalculate)
{
    for (const char *caption : {"7", "+", "2", "="}) {
        SCOPED_TRACE(caption);
        TButton *button = key(QString::fromLatin1(caption));
        QAccessibleInterface *face = accessible(button);
        ASSERT_NE(face, nullptr);
        QAccessibleActionInterface *actions = face->actionInterface();
        ASSERT_NE(actions, nullptr);
        ASSERT_TRUE(actions->actionNames().contains(QAccessibleActionInterface::pressAction()));
        actions->doAction(QAccessibleActionInterface::pressAction());
        ASSERT_TRUE(QTest::qWaitFor([button] { return !button->isDown(); }));
    }
    EXPECT_EQ(display(), QStringLiteral("9"));
}

} // namespace
