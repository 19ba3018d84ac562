// One load, timed from inside a fresh process: either the bundle as the voice-assistant host
// loads it (property list read, code loaded, classes registered, principal class found) or a
// bare dlopen of the same executable. Prints the nanoseconds the load took.
//
//   bundle-load-probe bundle <bundle folder>
//   bundle-load-probe dlopen <executable file>
#include <dlfcn.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <string_view>

#include "base/KRBundle.h"
#include "runtime/Autorelease.h"
#include "runtime/Send.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s bundle|dlopen <path>\n", argv[0]);
    return 2;
  }
  std::string_view mode = argv[1];
  kr::AutoreleaseScope scope;
  auto start = std::chrono::steady_clock::now();
  bool loaded = false;
  if (mode == "bundle") {
    std::string why;
    kr::Strong<KRBundle> bundle = KRBundle::open(argv[2], &why);
    loaded = bundle && kr::send(bundle, sel::principalClass) != nullptr;
    if (!loaded) std::fprintf(stderr, "%s\n", bundle ? bundle->loadError().c_str() : why.c_str());
  } else if (mode == "dlopen") {
    loaded = dlopen(argv[2], RTLD_NOW | RTLD_LOCAL) != nullptr;
    if (!loaded) std::fprintf(stderr, "%s\n", dlerror());
  } else {
    std::fprintf(stderr, "%s: unknown mode \"%s\"\n", argv[0], argv[1]);
    return 2;
  }
  auto elapsed = std::chrono::steady_clock::now() - start;
  if (!loaded) return 1;
  std::printf("%lld\n", static_cast<long long>(std::chrono::duration_cast<std::chrono::nanoseconds>(elapsed).count()));
  return 0;
}
