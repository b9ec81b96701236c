#include "tests/doubles/RecordingMessageService.h"
