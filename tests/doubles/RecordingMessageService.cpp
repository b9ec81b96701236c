// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/doubles/RecordingMessageService.h"
