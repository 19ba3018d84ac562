#include "accessibility/AccessibilityLog.h"

#include <cstdio>
#include <string>

namespace kr::accessibility {

void report(std::string_view line) {
  std::string text = "accessibility: " + std::string(line) + "\n";
  std::fwrite(text.data(), 1, text.size(), stderr);
}

}  // namespace kr::accessibility
