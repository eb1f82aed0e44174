// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Kalkulator developers
// The form description: a plain text that gives a window's properties, its controls
// (nested by indentation, created in the order they appear) and their event wiring.
//
//   # a comment
//   Form1: TForm1
//       Caption = "Kalkulator"
//       Font = "MS Sans Serif", 11
//       Button1: TButton
//           Bounds = 8, 112, 25, 25
//           OnClick = Button11Click
//
// A line is a control ("Name: Class"), a property ("Name = value, value, ...") or blank.
// Values are integers, identifiers (true, clSilver, Button11Click) or double-quoted
// strings with the escapes \" \\ \r and \n. This file only parses; formbuilder.cpp
// builds.
#pragma once

#include "core/errors.h"

#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace platform {

// A description that cannot be read or names something unknown.
class EReadError : public core::Exception
{
public:
    using core::Exception::Exception;
    std::string_view className() const override { return "EReadError"; }
};

struct FormIdentifier
{
    std::string name;
};
using FormValue = std::variant<long long, std::string, FormIdentifier>;

struct FormProperty
{
    std::string name;
    std::vector<FormValue> values;
    int line = 0;
};

struct FormNode
{
    std::string name;
    std::string className;
    int line = 0;
    std::vector<FormProperty> properties;
    std::vector<FormNode> children;
};

// Parses a whole description; it has exactly one top-level node. Throws EReadError with
// the line number for a malformed line.
FormNode parseFormDescription(std::string_view text);

} // namespace platform
