// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Kalkulator developers
// The builder: a window's controls, menu, handlers, layout and tab order from its parsed
// form description (formdescription.h).
#pragma once

#include <QString>

class TForm;

namespace platform {

// Builds `form`'s contents from its form description (formdescription.h), whose window
// class must be the form's. Each property goes through its class's setter; a handler is
// looked up by name among the window's (TForm::clickHandler, TForm::keyPressHandler), and
// every key and menu item runs on the window's action path (useraction.h). Positions,
// sizes and fonts are scaled where the window's font is not as tall as designed, and the
// tab order follows TabOrder, a group's keys in the group's place. Throws EReadError,
// naming the line and the control, for a malformed line, an unknown class, property or
// handler, or a value of the wrong kind.
void buildForm(TForm *form, const QString &description);

} // namespace platform
