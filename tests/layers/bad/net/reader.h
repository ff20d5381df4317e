#pragma once

#include "support/fake_tcp_client.h"
#include "gamedata/art.h"
