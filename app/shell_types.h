#pragma once

// The core types the Qt shell works with, seen through app/: the canvas, the forms and their
// control ids, and the services the shell provides to the session.
#include "common/canvas.h"
#include "common/form.h"
#include "common/main_controls.h"
#include "common/stroke_controls.h"
#include "common/ui_services.h"
