#pragma once

#include "render/screen_buffer.h"
#include "ui/modal_dialogs.h"
#include <QDialog>
