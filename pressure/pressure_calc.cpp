#include "pressure/pressure_calc.h"
