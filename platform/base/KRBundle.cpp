#include "base/KRBundle.h"

#include <dlfcn.h>
#include <link.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <vector>

#include "base/EmbeddedPropertyList.h"
#include "base/FileContents.h"
#include "base/KRDictionary.h"
#include "base/KRString.h"
#include "base/PropertyList.h"
#include "base/StringTables.h"
#include "runtime/Autorelease.h"
#include "runtime/ClassDefinition.h"
#include "runtime/Introspection.h"
#include "runtime/Once.h"
#include "runtime/ProcessLifetime.h"
#include "runtime/RootMessages.h"

namespace {

constexpr std::string_view kPropertyListFile = "Info.json";
constexpr std::string_view kDefaultTable = "Localizable";
constexpr std::string_view kDefaultDevelopmentRegion = "en";
// An Info.json holds a few names; anything near this size is not one.
constexpr std::streamoff kLargestPropertyList = 1 << 20;

// In JSON's quotes and escapes, so that a name from outside cannot garble the message.
std::string inQuotes(std::string_view text) {
  return nlohmann::json(std::string(text)).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::optional<std::string> canonicalPath(const std::string& path) {
  char resolved[PATH_MAX];
  if (!realpath(path.c_str(), resolved)) return std::nullopt;
  return std::string(resolved);
}

// Identifies a mapped file: the loader's record of the shared library or program that holds
// `address`, or null.
const void* imageOfAddress(const void* address) {
  Dl_info info;
  link_map* map = nullptr;
  if (!dladdr1(address, &info, reinterpret_cast<void**>(&map), RTLD_DL_LINKMAP)) return nullptr;
  return map;
}

const void* imageOfHandle(void* handle) {
  link_map* map = nullptr;
  if (dlinfo(handle, RTLD_DI_LINKMAP, &map) != 0) return nullptr;
  return map;
}

const void* imageOfProgram() {
  static const void* const program = [] {
    void* handle = dlopen(nullptr, RTLD_NOW);
    return handle ? imageOfHandle(handle) : nullptr;
  }();
  return program;
}

std::string runningProgramFile() { return canonicalPath("/proc/self/exe").value_or(std::string()); }

std::string folderOf(const std::string& file) {
  std::size_t slash = file.rfind('/');
  return slash == 0 ? "/" : file.substr(0, slash);
}

}  // namespace

struct KRBundle::State {
  explicit State(const std::string& path) : strings(path) {}

  nlohmann::json list;
  nlohmann::json hostEntries = nlohmann::json::object();
  std::string kind;
  std::string executableEntry;  // as the property list gives it; empty for an embedded list
  std::string developmentRegion;
  // The property list as platform objects, made on first request: most hosts never ask.
  kr::Strong<KRDictionary> info;  // guarded by infoOnce
  kr::OnceToken infoOnce;
  kr::Strong<KRString> identifier;
  kr::Strong<KRString> path;
  kr::Strong<KRString> executablePath;

  // Set once the executable is mapped (or is the running program); never cleared.
  std::atomic<const void*> image{nullptr};
  mutable std::mutex loadLock;
  std::string loadError;  // guarded by loadLock

  kr::StringTables strings;
};

// The registry of open bundles: one KRBundle for each canonical folder, kept until the process
// ends. Made once and never destroyed, so that bundles outlive every static destructor.
namespace {

struct Registry {
  std::mutex lock;
  std::map<std::string, kr::Strong<KRBundle>> bundles;  // guarded by lock
};

Registry& registry() {
  static kr::ProcessLifetime<Registry> shared;
  return *shared;
}

}  // namespace

// Builds bundles and answers their messages; a friend of KRBundle.
struct KR_HIDDEN BundleAccess {
  // Parses and checks a property list's text.
  static bool readList(std::string_view text, nlohmann::json& list, std::string* reason) {
    return kr::parsePropertyListText(text, list, reason) && kr::validatePropertyList(list, {}, reason);
  }

  // A bundle for a property list that readList accepted.
  static kr::Strong<KRBundle> make(const std::string& folder, const std::string& executableFile,
                                   nlohmann::json list, std::string* reason) {
    if (!list.is_object()) {
      if (reason) *reason = "property list is not a JSON object";
      return nullptr;
    }

    kr::Strong<KRBundle> bundle = kr::objectCast<KRBundle>(kr::send(KRBundle::classObject(), sel::alloc));
    bundle->path_ = folder;
    bundle->executableFile_ = executableFile;
    bundle->state_ = std::make_unique<KRBundle::State>(folder);
    KRBundle::State& state = *bundle->state_;
    state.kind = list.at("kind").get<std::string>();
    state.executableEntry = list.value("executable", std::string());
    state.developmentRegion = list.value("developmentRegion", std::string(kDefaultDevelopmentRegion));
    if (auto host = list.find("host"); host != list.end()) state.hostEntries = *host;
    state.identifier = KRString::make(list.at("identifier").get<std::string>());
    state.path = KRString::make(folder);
    state.executablePath = KRString::make(executableFile);
    state.list = std::move(list);
    return bundle;
  }

  // Checks that `entry` names a regular file whose real path lies inside `folder`.
  static bool resolveExecutable(const std::string& folder, const std::string& entry, std::string& file,
                                std::string* reason) {
    auto refuse = [&](std::string why) {
      if (reason) *reason = "executable " + inQuotes(entry) + " " + why;
      return false;
    };
    std::string candidate = folder + "/" + entry;
    struct stat status;
    if (lstat(candidate.c_str(), &status) != 0)
      return refuse(errno == ENOENT ? "is missing" : std::string("cannot be read: ") + std::strerror(errno));
    std::optional<std::string> resolved = canonicalPath(candidate);
    if (!resolved) return refuse("is a link to nothing");
    if (!resolved->starts_with(folder + "/"))
      return refuse("resolves to " + inQuotes(*resolved) + ", outside the bundle folder");
    if (stat(resolved->c_str(), &status) != 0 || !S_ISREG(status.st_mode)) return refuse("is not a regular file");
    file = std::move(*resolved);
    return true;
  }

  static kr::Strong<KRBundle> openFolder(std::string_view path, std::string* reason) {
    auto refuse = [&](std::string why) -> kr::Strong<KRBundle> {
      if (reason) *reason = std::move(why);
      return nullptr;
    };
    if (path.empty()) return refuse("an empty path names no bundle folder");
    std::optional<std::string> folder = canonicalPath(std::string(path));
    if (!folder) return refuse(errno == ENOENT ? "no such bundle folder" : std::string("cannot be read: ") + std::strerror(errno));
    struct stat status;
    if (stat(folder->c_str(), &status) != 0 || !S_ISDIR(status.st_mode)) return refuse("is not a folder");

    Registry& shared = registry();
    std::lock_guard guard(shared.lock);
    if (auto found = shared.bundles.find(*folder); found != shared.bundles.end()) return found->second;

    std::string listFile = *folder + "/" + std::string(kPropertyListFile);
    std::string text, why;
    switch (kr::readFileContents(listFile, kLargestPropertyList, text, &why)) {
      case kr::FileReadResult::Read:
        break;
      case kr::FileReadResult::Missing:
        return refuse("no property list Info.json");
      case kr::FileReadResult::NotAFile:
        return refuse("property list Info.json is not a file");
      case kr::FileReadResult::TooLarge:
        return refuse("property list Info.json is larger than 1 MiB");
      case kr::FileReadResult::Unreadable:
        return refuse("property list Info.json cannot be read: " + why);
    }

    // The executable is checked before anything is made, and checked again when it is loaded.
    nlohmann::json list;
    if (!readList(text, list, reason)) return nullptr;
    std::string executableFile;
    if (auto entry = list.find("executable"); entry != list.end()) {
      if (!resolveExecutable(*folder, entry->get<std::string>(), executableFile, reason)) return nullptr;
    } else {
      return refuse("property list lacks \"executable\"");
    }
    kr::Strong<KRBundle> bundle = make(*folder, executableFile, std::move(list), reason);
    if (!bundle) return nullptr;
    shared.bundles.emplace(*folder, bundle);
    return bundle;
  }

  static KRBundle* findMainBundle() {
    std::string program = runningProgramFile();
    if (program.empty()) return nullptr;
    std::string folder = folderOf(program);
    std::string error;
    if (access((folder + "/" + std::string(kPropertyListFile)).c_str(), F_OK) == 0) {
      kr::Strong<KRBundle> bundle = KRBundle::open(folder, &error);
      if (bundle && bundle->executableFile_ == program) {
        bundle->state_->image.store(imageOfProgram(), std::memory_order_release);
        return bundle.get();  // the registry keeps it
      }
      if (!bundle) std::fprintf(stderr, "KRBundle: main bundle: %s\n", error.c_str());
    }
    std::string text;
    if (!kr::readEmbeddedPropertyList(program, text, &error)) return nullptr;  // a program without identity
    nlohmann::json list;
    kr::Strong<KRBundle> bundle;
    if (readList(text, list, &error)) bundle = make(folder, program, std::move(list), &error);
    if (!bundle) {
      std::fprintf(stderr, "KRBundle: main bundle: %s: embedded %s\n", program.c_str(), error.c_str());
      return nullptr;
    }
    bundle->state_->image.store(imageOfProgram(), std::memory_order_release);
    return kr::immortal(std::move(bundle));  // lives as long as the process, like every bundle
  }

  static bool load(KRBundle* self) {
    KRBundle::State& state = *self->state_;
    if (state.image.load(std::memory_order_acquire)) return true;
    std::lock_guard guard(state.loadLock);
    if (state.image.load(std::memory_order_acquire)) return true;
    std::string prefix = self->path_ + ": cannot load executable " + inQuotes(state.executableEntry) + ": ";
    std::string file;
    std::string why;
    if (!resolveExecutable(self->path_, state.executableEntry, file, &why)) {
      state.loadError = prefix + why;
      return false;
    }
    if (file != self->executableFile_) {
      state.loadError = prefix + "it was replaced since the bundle was opened";
      return false;
    }
    dlerror();
    // The executable stays mapped for good: its classes are registered with the runtime.
    void* handle = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
    if (!handle) {
      const char* failure = dlerror();
      state.loadError = prefix + (failure ? failure : "unknown reason");
      return false;
    }
    state.loadError.clear();
    state.image.store(imageOfHandle(handle), std::memory_order_release);
    return true;
  }

  static bool isLoaded(KRBundle* self) { return self->state_->image.load(std::memory_order_acquire) != nullptr; }

  static KRClass* classNamed(KRBundle* self, KRString* name) {
    if (!name || !load(self)) return nullptr;
    KRClass* cls = kr::lookUpClass(name->view());
    if (!cls || imageOfAddress(cls) != self->state_->image.load(std::memory_order_acquire)) return nullptr;
    return cls;
  }

  static KRClass* principalClass(KRBundle* self) {
    auto entry = self->state_->list.find("principalClass");
    if (entry == self->state_->list.end()) return nullptr;
    return classNamed(self, KRString::make(entry->get<std::string>()).get());
  }

  static KRBundle* bundleWithPath(KRClass*, KRString* path) {
    if (!path) return nullptr;
    std::string error;
    kr::Strong<KRBundle> bundle = KRBundle::open(path->view(), &error);
    if (!bundle) std::fprintf(stderr, "KRBundle: %s\n", error.c_str());
    return kr::retainAutorelease(bundle.get());
  }

  static KRBundle* mainBundle(KRClass*) { return kr::retainAutorelease(KRBundle::mainBundle()); }

  static KRBundle* bundleForClass(KRClass*, KRClass* cls) {
    if (!cls) return nullptr;
    const void* image = imageOfAddress(cls);
    if (!image) return nullptr;
    if (image == imageOfProgram()) return mainBundle(nullptr);
    // The loader is asked nothing while the registry's lock is held.
    std::vector<kr::Strong<KRBundle>> bundles;
    {
      Registry& shared = registry();
      std::lock_guard guard(shared.lock);
      for (const auto& [folder, bundle] : shared.bundles) bundles.push_back(bundle);
    }
    for (const kr::Strong<KRBundle>& bundle : bundles) {
      if (bundle->state_->image.load(std::memory_order_acquire) == image) return kr::retainAutorelease(bundle.get());
    }
    return nullptr;
  }

  static KRString* bundleIdentifier(KRBundle* self) { return kr::retainAutorelease(self->state_->identifier.get()); }
  static KRString* bundlePath(KRBundle* self) { return kr::retainAutorelease(self->state_->path.get()); }
  static KRString* executablePath(KRBundle* self) { return kr::retainAutorelease(self->state_->executablePath.get()); }
  static KRDictionary* info(KRBundle* self) {
    KRBundle::State& state = *self->state_;
    kr::runOnce(state.infoOnce, [&] {
      kr::Strong<KRObject> objects = kr::propertyListObject(state.list);
      state.info = kr::Strong<KRDictionary>(kr::objectCast<KRDictionary>(objects.get()));
    });
    return state.info.get();
  }
  static KRDictionary* infoDictionary(KRBundle* self) { return kr::retainAutorelease(info(self)); }
  static KRObject* objectForInfoDictionaryKey(KRBundle* self, KRString* key) {
    return kr::retainAutorelease(info(self)->objectForKey(key));
  }

  static KRString* localizedStringForKey(KRBundle* self, KRString* key, KRString* value, KRString* table) {
    return kr::autorelease(self->localizedString(key, value, table, nullptr));
  }

  static KRString* describe(KRBundle* self) {
    return kr::autorelease(
        KRString::make("<KRBundle: " + self->path_ + (isLoaded(self) ? " (loaded)>" : " (not yet loaded)>")));
  }
};

KRBundle::~KRBundle() = default;

kr::Strong<KRBundle> KRBundle::open(std::string_view path, std::string* error) {
  std::string reason;
  kr::Strong<KRBundle> bundle = BundleAccess::openFolder(path, &reason);
  if (!bundle && error) *error = std::string(path) + ": " + reason;
  return bundle;
}

KRBundle* KRBundle::mainBundle() {
  static KRBundle* const bundle = BundleAccess::findMainBundle();
  return bundle;
}

std::string KRBundle::loadError() const {
  std::lock_guard guard(state_->loadLock);
  return state_->loadError;
}

const nlohmann::json& KRBundle::propertyList() const { return state_->list; }
const std::string& KRBundle::kind() const { return state_->kind; }
const nlohmann::json& KRBundle::hostEntries() const { return state_->hostEntries; }

kr::Strong<KRString> KRBundle::localizedString(KRString* key, KRString* value, KRString* table,
                                               std::string* problem) {
  auto fallback = [&]() -> kr::Strong<KRString> {
    if (value && (!key || !value->text().empty())) return kr::Strong<KRString>(value);
    if (key) return kr::Strong<KRString>(key);
    return kr::Strong<KRString>(KR_STR(""));
  };
  if (!key) return fallback();
  std::string_view tableName = table && !table->view().empty() ? table->view() : kDefaultTable;
  if (!kr::isSafeResourceName(tableName)) {
    std::string refusal = path_ + ": string table name " + inQuotes(tableName) +
                          " refused: only letters, digits, '_' and '-' may appear in it";
    if (problem)
      *problem = std::move(refusal);
    else
      std::fprintf(stderr, "KRBundle: %s\n", refusal.c_str());
    return fallback();
  }
  const std::string& region = state_->developmentRegion;
  std::string language = kr::languageOfProcess();
  if (!language.empty() && language != region) {
    if (KRString* text = state_->strings.find(language, tableName, key->view(), problem)) return kr::Strong(text);
  }
  if (KRString* text = state_->strings.find(region, tableName, key->view(), problem)) return kr::Strong(text);
  return fallback();
}

namespace kr {

std::string languageOfProcess() {
  const char* setting = nullptr;
  for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(variable);
    if (value && *value) {
      setting = value;
      break;
    }
  }
  if (!setting) return {};
  std::string_view text(setting);
  std::string_view language = text.substr(0, text.find_first_of("_.@"));
  if (language == "C" || language == "POSIX" || !isSafeResourceName(language)) return {};
  return std::string(language);
}

bool isSafeResourceName(std::string_view name) {
  if (name.empty()) return false;
  for (char c : name) {
    bool letterOrDigit = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    if (!letterOrDigit && c != '_' && c != '-') return false;
  }
  return true;
}

}  // namespace kr

KR_CLASS(KRBundle, KRObject,
         kr::classMethod<&BundleAccess::bundleWithPath>(sel::bundleWithPath_),
         kr::classMethod<&BundleAccess::mainBundle>(sel::mainBundle),
         kr::classMethod<&BundleAccess::bundleForClass>(sel::bundleForClass_),
         kr::instanceMethod<&BundleAccess::load>(sel::load),
         kr::instanceMethod<&BundleAccess::isLoaded>(sel::isLoaded),
         kr::instanceMethod<&BundleAccess::bundleIdentifier>(sel::bundleIdentifier),
         kr::instanceMethod<&BundleAccess::bundlePath>(sel::bundlePath),
         kr::instanceMethod<&BundleAccess::executablePath>(sel::executablePath),
         kr::instanceMethod<&BundleAccess::infoDictionary>(sel::infoDictionary),
         kr::instanceMethod<&BundleAccess::objectForInfoDictionaryKey>(sel::objectForInfoDictionaryKey_),
         kr::instanceMethod<&BundleAccess::principalClass>(sel::principalClass),
         kr::instanceMethod<&BundleAccess::classNamed>(sel::classNamed_),
         kr::instanceMethod<&BundleAccess::localizedStringForKey>(sel::localizedStringForKey_value_table_),
         kr::instanceMethod<&BundleAccess::describe>(sel::description))
