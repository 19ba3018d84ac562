#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "hosts/tour/TourSection.h"
#include "runtime/Autorelease.h"

namespace kr::tour {
namespace {

struct Section {
  int order;
  const char* title;
  SectionFunction function;
};

std::vector<Section>& sections() {
  static std::vector<Section> all;
  return all;
}

std::filesystem::path defaultStaging(const char* argv0) {
  std::error_code error;
  std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) self = argv0;
  // The tour is built into <build>/bin; the staging tree is <build>/staging.
  return self.parent_path().parent_path() / "staging";
}

}  // namespace

SectionRegistration::SectionRegistration(int order, const char* title, SectionFunction function) {
  sections().push_back({order, title, function});
}

void Context::say(std::string_view line) { std::printf("    %.*s\n", static_cast<int>(line.size()), line.data()); }

void Context::fail(std::string_view reason) {
  ++failures_;
  std::printf("    FAILED: %.*s\n", static_cast<int>(reason.size()), reason.data());
}

}  // namespace kr::tour

int main(int argc, char** argv) {
  using namespace kr::tour;
  std::filesystem::path staging = defaultStaging(argv[0]);
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--staging") == 0 && i + 1 < argc) {
      staging = argv[++i];
    } else {
      std::fprintf(stderr, "usage: %s [--staging <staging tree>]\n", argv[0]);
      return 2;
    }
  }
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  std::printf("A tour of the system: every deliverable is loaded from %s and driven the way its host drives it.\n",
              staging.c_str());
  auto ordered = sections();
  std::stable_sort(ordered.begin(), ordered.end(), [](auto& a, auto& b) { return a.order < b.order; });
  Context context(staging);
  for (const auto& section : ordered) {
    std::printf("\n== %s\n", section.title);
    kr::AutoreleaseScope scope;
    section.function(context);
  }
  std::printf("\n%s: %zu sections, %d failures\n", context.failures() ? "Tour incomplete" : "Tour complete",
              ordered.size(), context.failures());
  return context.failures() ? 1 : 0;
}
