// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Kalkulator developers
// Qt's own texts in the user's language.
#pragma once

class QCoreApplication;
class QString;

namespace platform {

// Where Qt's translations are looked for: on Windows the folder translations beside the
// program, where the zip and the installer put Qt's; on Linux Qt's own folder (Debian's
// qt6-translations-l10n puts them there).
QString qtTranslationsFolder();

// Installs Qt's translation of its own texts (the display field's edit menu, the start-up
// failure box's button) for the user's language, where the folder above has one. The
// program's own texts (captions, messages, "O autorze") do not go through Qt's
// translation and stay as they are.
void loadQtTranslations(QCoreApplication &application);

} // namespace platform
