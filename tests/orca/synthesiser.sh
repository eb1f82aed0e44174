#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 The Kalkulator developers
# The speech synthesiser of the Orca check: speech-dispatcher's generic module gives it the
# text to say on standard input. It writes the text down, one utterance a line, in the
# file $1, then takes about as long as a voice would to say it (a tenth of a second and
# 60 ms a character, about 15 characters a second), so that what comes next queues behind
# it or interrupts it, as it would for a listener.
text=$(cat)
line=$(printf '%s' "$text" | tr '\n' ' ' | sed 's/ *$//')
# The line and its end in one write: speech-dispatcher kills the synthesiser when the next
# utterance interrupts this one, and a kill between two writes left a line without its
# end, to which the next utterance was joined ("seven push button.7").
printf '%s\n' "$line" >> "$1"
characters=$(printf '%s' "$text" | wc -m)
sleep "$(awk -v n="$characters" 'BEGIN { printf "%.2f", 0.1 + n * 0.06 }')"
