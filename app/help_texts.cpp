#include "app/help_texts.h"

namespace polishsim {

std::string_view helpText1() { return {}; }
std::string_view helpText2() { return {}; }

} // namespace polishsim
