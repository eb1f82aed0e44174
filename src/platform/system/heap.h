// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Kalkulator developers
// The C library's heap, kept small with a huge display text: such a text and its copies
// take tens of megabytes, which should go back to the system once the text is gone.
#pragma once

namespace platform {

// Blocks of 4 MiB and more, which only a display text of some million characters and its
// copies need, come straight from the system and go straight back when freed. By default
// glibc raises that limit as such blocks are freed and then keeps them in its heap, where
// the way they happen to fit decides the peak and what stays behind. Gain (`make
// bench-latency`, a 10 MB paste and three keys on it): a peak of 65.4 MB instead of
// 74.9 MB, and 27.3 MB instead of 46.5 MB once "C" has cleared it; nothing at start-up
// either way. A process setting: once, at start-up.
void keepHugeTextsOutOfTheHeap();

// Hands the heap's free memory back to the system, after a huge text has gone.
void returnFreedMemory();

} // namespace platform
