#pragma once

#include "world/blocks.h"
#include "platform/color16.h"
#include "ui/frm_main.h"
#include <ui/frm_main.h>
// #include "app/app_front_end.h"
