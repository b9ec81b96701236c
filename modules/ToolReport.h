// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What a failed tool run tells the user: the cause in plain words, from the
// tool's exit code (shared/TOOLS.md lists them), then the tool's own reason
// lines and the members it skipped, a few of them and then how many more.

#include "platform/ToolOutcome.h"

#include <QString>

enum class Tool { Pkzip, Pkunzip, Zip2Exe };

// The cause of a failed run of tool, one sentence.
QString FailureCause(Tool tool, const ToolOutcome& outcome);

// The tool's error lines, then its skipping lines: at most kShownReasonLines,
// then "and N more". Empty when the tool said nothing of it.
inline constexpr qsizetype kShownReasonLines = 5;
QString ReasonLines(const ToolOutcome& outcome);

// The cause, and below it the reason lines when there are any.
QString FailureReport(Tool tool, const ToolOutcome& outcome);
