#pragma once

// Tests are no library: they may include any layer.
#include "app/app_front_end.h"
