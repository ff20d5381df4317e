#pragma once

#include "platform/message_dialog.h"
#include <cstdint>
