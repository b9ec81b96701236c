#include "platform/doubles/RecordingMessageService.h"
