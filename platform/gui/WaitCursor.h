// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The screen-wide hourglass pointer and the way back to the default pointer.

void ShowHourglass();      // idempotent: one hourglass however often it is set
void ShowDefaultPointer(); // removes every hourglass set before
