// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The core types the Qt shell works with, seen through app/: the canvas, the forms and their
// control ids, the services the shell provides to the session, and the safe file write.
#include "common/canvas.h"
#include "common/form.h"
#include "common/main_controls.h"
#include "common/safe_write.h"
#include "common/stroke_controls.h"
#include "common/ui_services.h"
