#pragma once

#include "ui/application.h"
#include "tests/support/test_main.h"
