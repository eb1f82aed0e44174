// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Kalkulator developers
#include "formdescription.h"

#include <cctype>
#include <charconv>

namespace platform {
namespace {

// Turns the text of a form description into a tree of FormNode. parseFormDescription cuts the text
// into lines and gives each one that is neither blank nor a comment to a new LineReader, which
// takes tokens from left to right. A ':' after the first name makes a node, a '=' a property, and
// a stack of open nodes, compared by indentation, decides which node receives it. A malformed line
// ends the parse through fail, which throws, so no partial tree is returned.
[[noreturn]] void fail(int line, const std::string &what)
{
    throw EReadError("Form description, line " + std::to_string(line) + ": " + what);
}

bool isNameStart(char c)
{
    // The cast matters where char is signed: std::isalpha is undefined for negative values other
    // than EOF, which bytes above 127 would give.
    return std::isalpha(static_cast<unsigned char>(c)) || c == '_';
}
bool isNameChar(char c)
{
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}

// Reads one line with a cursor that only moves forward. It keeps a view, so the text must outlive
// the reader.
class LineReader
{
public:
    LineReader(std::string_view text, int line) : m_text(text), m_line(line) {}

    void skipSpaces()
    {
        while (m_pos < m_text.size() && (m_text[m_pos] == ' ' || m_text[m_pos] == '\t'))
            ++m_pos;
    }
    bool atEnd()
    {
        skipSpaces();
        return m_pos == m_text.size();
    }
    // On a mismatch only blanks are consumed, so the caller can try another character next, as
    // with ':' and then '='.
    bool take(char c)
    {
        skipSpaces();
        if (m_pos < m_text.size() && m_text[m_pos] == c) {
            ++m_pos;
            return true;
        }
        return false;
    }
    std::string name()
    {
        skipSpaces();
        if (m_pos == m_text.size() || !isNameStart(m_text[m_pos]))
            fail(m_line, "a name is expected");
        const std::size_t start = m_pos;
        while (m_pos < m_text.size() && isNameChar(m_text[m_pos]))
            ++m_pos;
        return std::string(m_text.substr(start, m_pos - start));
    }
    FormValue value()
    {
        skipSpaces();
        if (m_pos == m_text.size())
            fail(m_line, "a value is expected");
        const char c = m_text[m_pos];
        if (c == '"')
            return quoted();
        if (c == '-' || std::isdigit(static_cast<unsigned char>(c))) {
            long long number = 0;
            const auto [end, error] = std::from_chars(m_text.data() + m_pos, m_text.data() + m_text.size(), number);
            // Catches a lone '-' and a number too large for long long. Parsing stops at the first
            // non-digit: "12x" gives 12 and leaves "x" for the caller's atEnd check to refuse.
            if (error != std::errc())
                fail(m_line, "a number is malformed");
            m_pos = std::size_t(end - m_text.data());
            return number;
        }
        return FormIdentifier{name()};
    }

private:
    std::string quoted()
    {
        std::string result;
        ++m_pos; // opening quote
        while (m_pos < m_text.size()) {
            const char c = m_text[m_pos++];
            if (c == '"')
                return result;
            if (c != '\\') {
                result += c;
                continue;
            }
            // A backslash that ends the line leaves the loop here and is reported as an unclosed
            // string.
            if (m_pos == m_text.size())
                break;
            switch (const char escaped = m_text[m_pos++]) {
            case '"':
            case '\\': result += escaped; break;
            case 'r': result += '\r'; break;
            case 'n': result += '\n'; break;
            default: fail(m_line, std::string("unknown escape \\") + escaped);
            }
        }
        fail(m_line, "a string is not closed");
    }

    std::string_view m_text;
    std::size_t m_pos = 0;
    int m_line;
};

} // namespace

FormNode parseFormDescription(std::string_view text)
{
    FormNode root;
    bool haveRoot = false;
    // The open controls with their indentation, innermost last.
    std::vector<std::pair<std::size_t, FormNode *>> open;

    int lineNumber = 0;
    while (!text.empty()) {
        ++lineNumber;
        const std::size_t newline = text.find('\n');
        std::string_view line = text.substr(0, newline);
        // Without a final newline the rest is dropped whole; npos + 1 would wrap to 0 and the loop
        // would never end.
        text.remove_prefix(newline == std::string_view::npos ? text.size() : newline + 1);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);

        const std::size_t indent = line.find_first_not_of(' ');
        if (indent == std::string_view::npos || line[indent] == '#')
            continue;
        if (line[indent] == '\t')
            fail(lineNumber, "indent with spaces, not tabs");

        LineReader reader(line.substr(indent), lineNumber);
        const std::string name = reader.name();
        // Closes nodes at this indentation or deeper: after a button at 4, a line at 4 belongs to
        // the form at 0. This also keeps the stack's pointers valid, since no child of the
        // innermost open node is on the stack when its children vector grows.
        while (!open.empty() && open.back().first >= indent)
            open.pop_back();

        if (reader.take(':')) {
            FormNode node{name, reader.name(), lineNumber, {}, {}};
            if (!reader.atEnd())
                fail(lineNumber, "unexpected text after the class name");
            FormNode *placed;
            if (open.empty()) {
                if (haveRoot)
                    fail(lineNumber, "a description holds one window only");
                root = std::move(node);
                haveRoot = true;
                placed = &root;
            } else {
                open.back().second->children.push_back(std::move(node));
                placed = &open.back().second->children.back();
            }
            open.emplace_back(indent, placed);
        } else if (reader.take('=')) {
            if (open.empty())
                fail(lineNumber, "a property outside any control");
            FormProperty property{name, {}, lineNumber};
            // At least one value is required, and a trailing comma fails because value() then
            // finds none.
            do
                property.values.push_back(reader.value());
            while (reader.take(','));
            if (!reader.atEnd())
                fail(lineNumber, "unexpected text after the value");
            open.back().second->properties.push_back(std::move(property));
        } else {
            fail(lineNumber, "expected \"Name: Class\" or \"Property = value\"");
        }
    }
    if (!haveRoot)
        fail(lineNumber, "the description holds no window");
    return root;
}

} // namespace platform
