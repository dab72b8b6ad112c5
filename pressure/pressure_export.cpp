#include "pressure/pressure_export.h"
