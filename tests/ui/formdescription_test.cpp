// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Kalkulator developers
// The form description: what the parser reads, and how a description that cannot be read
// or names something unknown is refused, with the line that is wrong.
#include "uitest.h"

#include "platform/window/formdescription.h"

#include <functional>

namespace {

using platform::FormIdentifier;
using platform::FormNode;
using platform::FormValue;

// Runs the action and compares the message of the EReadError it must raise, in full, so the line
// number inside the text is checked too. No error, or one of another type, is recorded as a
// failure without stopping the caller's loop over its cases.
void expectReadError(const std::function<void()> &action, const std::string &message)
{
    try {
        action();
        ADD_FAILURE() << "no error raised, expected: " << message;
    } catch (const platform::EReadError &error) {
        EXPECT_EQ(error.message(), message);
    } catch (...) {
        // Catching the rest here keeps a foreign exception from ending the whole test: the
        // remaining cases still run.
        ADD_FAILURE() << "wrong error type, expected: " << message;
    }
}

// Puts the kind of the value before its text, so that the number 8, the string "8" and an
// identifier cannot pass for one another in a comparison.
std::string show(const FormValue &value)
{
    if (const auto *number = std::get_if<long long>(&value))
        return "int " + std::to_string(*number);
    if (const auto *text = std::get_if<std::string>(&value))
        return "string " + *text;
    // Reached once the number and the string are ruled out; std::get would throw if the value held
    // anything but an identifier.
    return "identifier " + std::get<FormIdentifier>(value).name;
}

TEST(FormDescription, ReadsNestedControlsWithTheirValuesAndLines)
{
    const FormNode root = platform::parseFormDescription("# comment\r\n"
                                                         "Form1: TForm1\r\n"
                                                         "    Caption = \"say \\\"hi\\\" \\\\ a\\rb\\nc\"\r\n"
                                                         "\r\n"
                                                         "    Box: TGroupBox\r\n"
                                                         "        Bounds = 8, -64, 241, 193\r\n"
                                                         "        # indented comment\n"
                                                         "        Key: TButton\n"
                                                         "            OnClick = Key_Click\n"
                                                         "    Edit1: TEdit\n");

    EXPECT_EQ(root.name, "Form1");
    // A carriage return left over from the line ending would show up here, at the end of the class
    // name.
    EXPECT_EQ(root.className, "TForm1");
    EXPECT_EQ(root.line, 2);
    // ASSERT rather than EXPECT, since the indexing below needs the element to exist.
    ASSERT_EQ(root.properties.size(), 1u);
    EXPECT_EQ(root.properties[0].name, "Caption");
    ASSERT_EQ(root.properties[0].values.size(), 1u);
    // The description holds backslash escapes for the quotes, the backslash, CR and LF; the parsed
    // value holds the characters themselves.
    EXPECT_EQ(show(root.properties[0].values[0]), "string say \"hi\" \\ a\rb\nc");

    ASSERT_EQ(root.children.size(), 2u);
    const FormNode &box = root.children[0];
    EXPECT_EQ(box.className, "TGroupBox");
    EXPECT_EQ(box.line, 5);
    ASSERT_EQ(box.properties.size(), 1u);
    EXPECT_EQ(box.properties[0].line, 6);
    std::vector<std::string> bounds;
    for (const FormValue &value : box.properties[0].values)
        bounds.push_back(show(value));
    // The values keep their written order, and the minus sign belongs to the number.
    EXPECT_EQ(bounds, (std::vector<std::string>{"int 8", "int -64", "int 241", "int 193"}));
    ASSERT_EQ(box.children.size(), 1u);
    EXPECT_EQ(box.children[0].name, "Key");
    EXPECT_EQ(show(box.children[0].properties.at(0).values.at(0)), "identifier Key_Click");
    EXPECT_EQ(root.children[1].name, "Edit1"); // back to the window's level
}

TEST(FormDescription, RefusesMalformedLinesNamingTheLine)
{
    // Messages are given without their common start, which the loop adds. With no window found,
    // the line is the last one read: 0 for empty text, 1 after a single comment. The twenty-digit
    // Width is well-formed digits but exceeds a 64-bit long long.
    const struct
    {
        const char *text;
        const char *message;
    } cases[] = {
        {"", "line 0: the description holds no window"},
        {"# only a comment\n", "line 1: the description holds no window"},
        {"F: TForm1\nG: TForm1\n", "line 2: a description holds one window only"},
        {"  Caption = 1\n", "line 1: a property outside any control"},
        {"F: TForm1\n\tWidth = 1\n", "line 2: indent with spaces, not tabs"},
        {"F: TForm1 TForm2\n", "line 1: unexpected text after the class name"},
        {"F TForm1\n", "line 1: expected \"Name: Class\" or \"Property = value\""},
        {"1F: TForm1\n", "line 1: a name is expected"},
        {"F: TForm1\n    Width =\n", "line 2: a value is expected"},
        {"F: TForm1\n    Width = 12px\n", "line 2: unexpected text after the value"},
        {"F: TForm1\n    Width = 99999999999999999999\n", "line 2: a number is malformed"},
        {"F: TForm1\n    Caption = \"open\n", "line 2: a string is not closed"},
        {"F: TForm1\n    Caption = \"tab\\t\"\n", "line 2: unknown escape \\t"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        expectReadError([&] { platform::parseFormDescription(c.text); }, std::string("Form description, ") + c.message);
    }
}

// The builder refuses what it cannot make into this window; Form1 is left pointing at
// nothing when it does.
TEST(FormDescription, BuilderRefusesWhatTheWindowCannotHave)
{
    const struct
    {
        const char *text;
        const char *message;
    } cases[] = {
        {"Form2: TForm2\n", "line 1: Form2 (TForm2): the description is for another window class"},
        {"F: TForm1\n    Slider: TTrackBar\n", "line 2: Slider (TTrackBar): unknown class TTrackBar"},
        {"F: TForm1\n    Colour = clRed\n", "line 2: F (TForm1): unknown property Colour"},
        {"F: TForm1\n    B: TButton\n        OnClick = Nothing\n",
         "line 3: B (TButton): unknown event handler Nothing"},
        {"F: TForm1\n    B: TButton\n        OnKeyPress = Button11Click\n",
         "line 3: B (TButton): unknown event handler Button11Click"},
        {"F: TForm1\n    B: TButton\n        Bounds = 1, 2, 3\n",
         "line 3: B (TButton): invalid value of property Bounds"},
        {"F: TForm1\n    B: TButton\n        Caption = 1\n", "line 3: B (TButton): invalid value of property Caption"},
        {"F: TForm1\n    KeyPreview = true\n", "line 2: F (TForm1): invalid value of property KeyPreview"},
        {"F: TForm1\n    G: TGroupBox\n        TabStop = true\n",
         "line 3: G (TGroupBox): invalid value of property TabStop"},
        {"F: TForm1\n    I: TMenuItem\n", "line 2: I (TMenuItem): a menu item belongs in a menu"},
        {"F: TForm1\n    M: TPopupMenu\n        I: TMenuItem\n            J: TMenuItem\n",
         "line 4: J (TMenuItem): a TMenuItem cannot hold it"},
        {"F: TForm1\n    B: TButton\n        L: TLabel\n", "line 3: L (TLabel): a TButton cannot hold it"},
        {"F: TForm1\n    M: TPopupMenu\n        B: TButton\n", "line 3: B (TButton): a TPopupMenu cannot hold it"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        // Building the window is the lambda's only step, so the error has to come out of the
        // constructor.
        expectReadError([&] { TForm1 form(QString::fromLatin1(c.text)); },
                        std::string("Form description, ") + c.message);
        // Checked after each case, because a pointer kept from a refused window would dangle.
        EXPECT_EQ(Form1, nullptr);
    }
    // Kept out of the table because this message carries no line: a colon follows "Form
    // description" where the others have a comma and a number. Menu9 reads as a valid identifier,
    // but no control in the description bears that name.
    expectReadError([] { TForm1 form(QStringLiteral("F: TForm1\n    PopupMenu = Menu9\n")); },
                    "Form description: the window's PopupMenu Menu9 is not in it");
}

} // namespace
