#pragma once
// CopyTools lives in the test-support library; this name stays for the files that include it.
#include "tests/support/ToolHarness.h"

using harness::CopyTools;
