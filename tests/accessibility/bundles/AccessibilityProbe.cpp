// accessibility_probe <bundle folder> <scenario>: drives one accessibility bundle in a process of
// its own, so that its first initialisation and its first string lookup can be watched, and
// prints what it sees, one line per event. The validation manager's methods are replaced by
// recorders that print each call; nothing is validated or installed.
//
// Scenarios: initialize-twice, initialize-without-manager, closures, localized-string-cache,
// concurrent-initialize, concurrent-localized-string.
#include <dlfcn.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <latch>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "accessibility/AccessibilityBundleInterface.h"
#include "accessibility/QYValidationManager.h"
#include "base/KRBundle.h"
#include "runtime/Autorelease.h"
#include "runtime/MethodReplacement.h"
#include "runtime/RootMessages.h"

namespace {

constexpr int kThreads = 8;

std::mutex printLock;
void print(const std::string& line) {
  std::lock_guard guard(printLock);
  std::printf("%s\n", line.c_str());
  std::fflush(stdout);
}

std::string quoted(KRString* text) { return text ? '"' + text->text() + '"' : std::string("null"); }

// What the recorders answer and remember.
QYValidationManager* sharedAnswer = nullptr;
QYValidationManager* givenManager = nullptr;
KRString* targetNameSet = nullptr;
std::atomic<int> performCalls{0};
std::atomic<bool> printManagerCalls{true};
// Where the bundle's exported _Failover lies, to be read while the manager's call runs; null
// when it is not watched.
KRObject** watchedFailover = nullptr;
kr::Strong<QYValidationHandler> validationsClosure, preValidationClosure;
kr::Strong<QYInstallationHandler> installationClosure;

std::string on(KRObject* self) {
  if (self == givenManager) return " (on the manager given)";
  if (self == sharedAnswer) return " (on the shared manager)";
  return " (on another manager)";
}

void record(const std::string& line) {
  if (printManagerCalls) print(line);
}

struct ManagerRecorders {
  using Handler = QYValidationHandler*;
  kr::ScopedMethodReplacement<QYValidationManager*()> shared{
      QYValidationManager::classObject()->metaclass(), sel::sharedInstance, [](KRObject*) {
        record(std::string("sharedInstance -> ") + (sharedAnswer ? "a manager" : "null"));
        return sharedAnswer;
      }};
  kr::ScopedMethodReplacement<void(KRString*)> targetName{
      QYValidationManager::classObject(), sel::setValidationTargetName_, [](KRObject* self, KRString* name) {
        targetNameSet = name;
        record("setValidationTargetName: " + quoted(name) + on(self));
      }};
  kr::ScopedMethodReplacement<void(KRString*)> processName{
      QYValidationManager::classObject(), sel::setOverrideProcessName_, [](KRObject* self, KRString* name) {
        record("setOverrideProcessName: " + quoted(name) + (name && name == targetNameSet ? " (the target name object)" : "") +
               on(self));
      }};
  kr::ScopedMethodReplacement<void(bool)> debugBuild{
      QYValidationManager::classObject(), sel::setDebugBuild_, [](KRObject* self, bool value) {
        record(std::string("setDebugBuild: ") + (value ? "true" : "false") + on(self));
      }};
  kr::ScopedMethodReplacement<bool()> checks{
      QYValidationManager::classObject(), sel::shouldPerformValidationChecks, [](KRObject* self) {
        record("shouldPerformValidationChecks -> false" + on(self));
        return false;
      }};
  kr::ScopedMethodReplacement<bool(Handler, Handler, Handler, QYInstallationHandler*)> perform{
      QYValidationManager::classObject(),
      sel::performValidations_withPreValidationHandler_postValidationHandler_safeCategoryInstallationHandler_,
      [](KRObject* self, Handler validations, Handler pre, Handler post, QYInstallationHandler* installation) {
        ++performCalls;
        auto what = [](KRObject* closure) { return std::string(closure ? "a closure" : "null"); };
        record("performValidations: " + what(validations) + ", pre-validation: " + what(pre) +
               ", post-validation: " + what(post) + ", installation: " + what(installation) + on(self));
        if (watchedFailover)
          record(std::string("_Failover while the manager's call runs: ") +
                 (*watchedFailover ? "an instance of " + std::string((*watchedFailover)->isa()->name()) : "null"));
        validationsClosure = validations;
        preValidationClosure = pre;
        installationClosure = installation;
        return true;
      }};
  kr::ScopedMethodReplacement<bool(KRString*, bool)> install{
      QYValidationManager::classObject(), sel::installSafeCategory_canInteractWithTargetClass_,
      [](KRObject* self, KRString* name, bool canInteract) {
        record("installSafeCategory: " + quoted(name) + " canInteractWithTargetClass: " +
               (canInteract ? "true" : "false") + on(self));
        return true;
      }};
};

struct Bundle {
  kr::Strong<KRBundle> bundle;
  KRClass* glue = nullptr;
};

std::optional<Bundle> openBundle(const char* path) {
  Bundle opened;
  kr::Result<kr::Strong<KRBundle>> bundle = KRBundle::open(path);
  kr::Result<void> loaded = bundle ? (*bundle)->load() : kr::Result<void>(bundle.error());
  if (!loaded) {
    std::fprintf(stderr, "cannot load %s: %s\n", path, loaded.error().message().c_str());
    return std::nullopt;
  }
  opened.bundle = *bundle;
  std::string glueName = opened.bundle->hostEntries().value("glueClass", "");
  opened.glue = kr::send(opened.bundle, sel::classNamed_, KRString::make(glueName).get());
  if (!opened.glue) {
    std::fprintf(stderr, "%s defines no glue class %s\n", path, glueName.c_str());
    return std::nullopt;
  }
  return opened;
}

KRObject** exportedFailover(const Bundle& bundle) {
  void* handle = dlopen(bundle.bundle->executableFile().c_str(), RTLD_LAZY | RTLD_NOLOAD);
  auto* failover = handle ? static_cast<KRObject**>(dlsym(handle, "_Failover")) : nullptr;
  if (handle) dlclose(handle);
  return failover;
}

void printFailover(const Bundle& bundle) {
  static KRObject* earlier = nullptr;
  KRObject** failover = exportedFailover(bundle);
  if (!failover) return print("_Failover: not exported");
  if (!*failover) return print("_Failover: null");
  print(std::string("_Failover: an instance of ") + (*failover)->isa()->name() +
        (*failover == earlier ? ", the same as before" : ""));
  earlier = *failover;
}

void initialize(const Bundle& bundle) { kr::send(bundle.glue, sel::accessibilityInitializeBundle); }

using LocalizedString = KRString* (*)(KRString*);

LocalizedString localizedStringOf(const Bundle& bundle) {
  void* handle = dlopen(bundle.bundle->executableFile().c_str(), RTLD_LAZY | RTLD_NOLOAD);
  auto function = reinterpret_cast<LocalizedString>(handle ? dlsym(handle, "accessibilityLocalizedString") : nullptr);
  if (handle) dlclose(handle);
  return function;
}

std::atomic<bool> bundleLookupFinds{true};
std::atomic<int> bundleLookups{0};

int localizedStringCache(const Bundle& bundle, bool concurrent) {
  LocalizedString localized = localizedStringOf(bundle);
  if (!localized) return print("accessibilityLocalizedString: not exported"), 1;
  static kr::ScopedMethodReplacement<KRBundle*(KRClass*)>* lookup = nullptr;
  kr::ScopedMethodReplacement<KRBundle*(KRClass*)> replacement(
      KRBundle::classObject()->metaclass(), sel::bundleForClass_, [](KRObject* self, KRClass* cls) {
        ++bundleLookups;
        KRBundle* found = bundleLookupFinds ? lookup->original(self, cls) : nullptr;
        if (printManagerCalls)
          print(std::string("bundleForClass: ") + (cls ? cls->name() : "null") + " -> " +
                (found ? std::filesystem::path(found->path()).filename().string() : "null"));
        return found;
      });
  lookup = &replacement;
  auto ask = [&](const char* key) {
    kr::Strong<KRString> asked = KRString::make(key);
    KRString* answer = localized(asked);
    print(std::string("accessibilityLocalizedString(\"") + key + "\") -> " + quoted(answer));
  };
  if (!concurrent) {
    bundleLookupFinds = false;
    ask("screenshot.window");
    ask("screenshot.window");
    bundleLookupFinds = true;
    ask("screenshot.window");
    ask("screenshot.done");
    return 0;
  }
  printManagerCalls = false;
  std::latch start(kThreads);
  std::atomic<int> right{0};
  std::vector<std::thread> threads;
  for (int i = 0; i < kThreads; ++i)
    threads.emplace_back([&] {
      kr::AutoreleaseScope scope;
      start.arrive_and_wait();
      KRString* answer = localized(KR_STR("screenshot.window"));
      if (answer && answer->text() == "Screenshot") ++right;
    });
  for (auto& thread : threads) thread.join();
  print("right answers: " + std::to_string(right.load()) + " of " + std::to_string(kThreads));
  int lookups = bundleLookups;
  print(std::string("bundle lookups: ") + (lookups >= 1 && lookups <= kThreads ? "one for each first caller at most" : std::to_string(lookups)));
  ask("screenshot.done");
  print("bundle lookups once the cache was filled: " + std::to_string(bundleLookups - lookups));
  return 0;
}

int concurrentInitialize(const Bundle& bundle) {
  printManagerCalls = false;
  std::latch start(kThreads);
  std::atomic<int> returnedBeforeTheWork{0};
  std::vector<std::thread> threads;
  for (int i = 0; i < kThreads; ++i)
    threads.emplace_back([&] {
      kr::AutoreleaseScope scope;
      start.arrive_and_wait();
      initialize(bundle);
      if (performCalls == 0) ++returnedBeforeTheWork;
    });
  for (auto& thread : threads) thread.join();
  print("manager calls: " + std::to_string(performCalls.load()));
  print("callers that returned before the work was done: " + std::to_string(returnedBeforeTheWork.load()));
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s <bundle folder> <scenario>\n", argv[0]);
    return 2;
  }
  setenv("LC_ALL", "en_US.UTF-8", 1);
  kr::AutoreleaseScope scope;
  std::optional<Bundle> bundle = openBundle(argv[1]);
  if (!bundle) return 1;
  const std::string scenario = argv[2];
  ManagerRecorders recorders;
  kr::Strong<QYValidationManager> shared = kr::create<QYValidationManager>();
  kr::Strong<QYValidationManager> other = kr::create<QYValidationManager>();
  sharedAnswer = shared.get();

  if (scenario == "initialize-twice") {
    printFailover(*bundle);
    initialize(*bundle);
    printFailover(*bundle);
    print("-- second call");
    initialize(*bundle);
    printFailover(*bundle);
  } else if (scenario == "failover-during-manager-call") {
    watchedFailover = exportedFailover(*bundle);
    if (!watchedFailover) return print("_Failover: not exported"), 1;
    printFailover(*bundle);
    initialize(*bundle);
    printFailover(*bundle);
  } else if (scenario == "initialize-without-manager") {
    sharedAnswer = nullptr;
    printFailover(*bundle);
    initialize(*bundle);
    printFailover(*bundle);
    print("-- second call, with a manager");
    sharedAnswer = shared.get();
    initialize(*bundle);
  } else if (scenario == "closures") {
    printManagerCalls = false;
    initialize(*bundle);
    printManagerCalls = true;
    givenManager = other.get();
    print("-- validations closure");
    print(std::string("answers ") + ((*validationsClosure)(other) ? "true" : "false"));
    print("-- pre-validation closure");
    print(std::string("answers ") + ((*preValidationClosure)(other) ? "true" : "false"));
    print("-- installation closure");
    (*installationClosure)(other);
  } else if (scenario == "localized-string-cache") {
    return localizedStringCache(*bundle, false);
  } else if (scenario == "concurrent-localized-string") {
    return localizedStringCache(*bundle, true);
  } else if (scenario == "concurrent-initialize") {
    return concurrentInitialize(*bundle);
  } else {
    std::fprintf(stderr, "unknown scenario %s\n", scenario.c_str());
    return 2;
  }
  return 0;
}
