#pragma once

#include "render/material.h"
  #  include "app/app_front_end.h"
