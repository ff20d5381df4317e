#pragma once

#include "world/landscape.h"
#include "platform/color16.h"
#include "render/material.h"
