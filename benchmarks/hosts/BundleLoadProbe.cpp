// One load, timed from inside a fresh process that has the voice-assistant host's libraries
// loaded and its host made: either the host loading its plug-ins folder along its whole path
// (the folder listed, each property list read and checked, the code loaded, the principal class
// and the classes named by the "host" entries found and checked) or a bare dlopen of the
// executable of the bundle in that folder. Prints the nanoseconds the load took.
//
//   bundle-load-probe host <plug-ins folder>     (the folder must hold exactly one bundle)
//   bundle-load-probe dlopen <executable file>
#include <dlfcn.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>

#include "base/PrintableText.h"
#include "hosts/voice/VoiceAssistantHost.h"
#include "runtime/Autorelease.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s host|dlopen <path>\n", argv[0]);
    return 2;
  }
  std::string_view mode = argv[1];
  if (mode != "host" && mode != "dlopen") {
    std::fprintf(stderr, "%s: unknown mode \"%s\"\n", argv[0], argv[1]);
    return 2;
  }
  // The same state for both: the host's libraries are loaded (this program links them) and the
  // host is made, as the host program has done before it loads its plug-ins.
  kr::AutoreleaseScope scope;
  kr::voice::VoiceAssistantHost host;
  // Each side is handed its path ready, as the host program has its folder before it loads.
  const std::filesystem::path folder = argv[2];

  auto start = std::chrono::steady_clock::now();
  bool loaded = false;
  if (mode == "host") {
    host.loadBundles(folder);
    loaded = host.pluginHost().loadedPlugins().size() == 1 && host.refusedBundles().empty();
  } else {
    loaded = dlopen(argv[2], RTLD_NOW | RTLD_LOCAL) != nullptr;
  }
  auto elapsed = std::chrono::steady_clock::now() - start;
  if (!loaded) {
    if (mode == "dlopen") std::fprintf(stderr, "%s\n", dlerror());
    for (const auto& refused : host.refusedBundles()) std::fprintf(stderr, "%s\n", kr::printable(refused.reason).c_str());
    if (mode == "host" && host.refusedBundles().empty()) std::fprintf(stderr, "the folder does not hold one bundle\n");
    return 1;
  }
  std::printf("%lld\n", static_cast<long long>(std::chrono::duration_cast<std::chrono::nanoseconds>(elapsed).count()));
  return 0;
}
