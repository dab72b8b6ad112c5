#include "sim/result_views.h"

namespace polishsim {

void drawMesh(Canvas&, int, int, int, int, int, int, int, int, Rgb) {}
void drawStrokeTrack(Workspace&) {}
void eraseCanvas(Workspace&) {}

} // namespace polishsim
