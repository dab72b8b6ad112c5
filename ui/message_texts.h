#pragma once

#include <span>

// The fixed texts of the core's messages, questions, canvas texts and table lines, as the
// sources of their translations. A message is built from one of these with its values in place
// of %1, %2, ...; the window layer finds the template a message was built from and shows the
// English template with the same values.
namespace polishsim {

struct TextTemplate {
  const char *context;
  const char *source;
};

// Every template; the more specific ones (more fixed text) are tried first when matching.
std::span<const TextTemplate> textTemplates();

} // namespace polishsim
