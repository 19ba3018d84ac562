#include "base/KRBundle.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <link.h>
#include <linux/openat2.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <utility>
#include <vector>

#include "base/EmbeddedPropertyList.h"
#include "base/FileContents.h"
#include "base/KRDictionary.h"
#include "base/KRString.h"
#include "base/PropertyList.h"
#include "base/StringTables.h"
#include "base/QuotedText.h"
#include "support/ThreadSafety.h"
#include "support/Diagnostics.h"
#include "runtime/Autorelease.h"
#include "runtime/ClassDefinition.h"
#include "runtime/Introspection.h"
#include "runtime/Once.h"
#include "support/ProcessLifetime.h"
#include "runtime/RootMessages.h"

namespace {

constexpr std::string_view kPropertyListFile = "Info.json";
constexpr std::string_view kDefaultTable = "Localizable";
constexpr std::string_view kDefaultDevelopmentRegion = "en";
// An Info.json holds a few names; anything near this size is not one.
constexpr uint64_t kLargestPropertyList = 1 << 20;

std::optional<std::string> canonicalPath(const std::string& path) {
  char resolved[PATH_MAX];
  if (!realpath(path.c_str(), resolved)) return std::nullopt;
  return std::string(resolved);
}

// True when `path` is absolute and has no empty, "." or ".." part and no trailing '/'.
bool isPlainAbsolutePath(std::string_view path) {
  if (!path.starts_with('/')) return false;
  if (path == "/") return true;
  for (std::size_t at = 1; at <= path.size();) {
    std::size_t end = std::min(path.find('/', at), path.size());
    std::string_view part = path.substr(at, end - at);
    if (part.empty() || part == "." || part == "..") return false;
    at = end + 1;
  }
  return true;
}

// Opens `path` with `flags` when the system walks it without meeting a link, the last part
// included; else -1 (a link on the way, nothing there, or no openat2 in this system).
int openWithoutLinks(const std::string& path, int flags) {
  open_how how{};
  how.flags = static_cast<uint64_t>(flags);
  how.resolve = RESOLVE_NO_SYMLINKS;
  long descriptor = syscall(SYS_openat2, AT_FDCWD, path.c_str(), &how, sizeof how);
  return descriptor < 0 ? -1 : static_cast<int>(descriptor);
}

// True when `path` is already the canonical path of a folder: plain and absolute, and the
// system walks it to a folder without meeting a link. One walk, where realpath takes one for
// each part of the path; a host's own paths are mostly of this form. False says nothing: the
// path may still name a folder, through a link.
bool isCanonicalFolder(const std::string& path) {
  if (!isPlainAbsolutePath(path)) return false;
  int descriptor = openWithoutLinks(path, O_PATH | O_DIRECTORY | O_CLOEXEC);
  if (descriptor < 0) return false;
  close(descriptor);
  return true;
}

// A descriptor that is closed with its holder unless it was handed on.
struct OpenDescriptor {
  int descriptor = -1;
  OpenDescriptor() = default;
  explicit OpenDescriptor(int open) : descriptor(open) {}
  OpenDescriptor(const OpenDescriptor&) = delete;
  OpenDescriptor& operator=(const OpenDescriptor&) = delete;
  ~OpenDescriptor() {
    if (descriptor >= 0) close(descriptor);
  }
  int handOn() { return std::exchange(descriptor, -1); }
};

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
  kr::Strong<KRDictionary> info;  // written once, under infoOnce
  kr::OnceToken infoOnce;
  kr::Strong<KRString> identifier;
  kr::Strong<KRString> path;
  kr::Strong<KRString> executablePath;

  // Set once the executable is mapped (or is the running program); never cleared.
  std::atomic<const void*> image{nullptr};
  // Taken by a load for its whole length, so that the executable is mapped once.
  mutable kr::Mutex loadLock;

  kr::StringTables strings;
};

// The registry of open bundles: one KRBundle for each canonical folder, kept until the process
// ends. Made once and never destroyed, so that bundles outlive every static destructor.
namespace {

struct Registry {
  kr::Mutex lock;
  std::map<std::string, kr::Strong<KRBundle>> bundles KR_GUARDED_BY(lock);
};

Registry& registry() {
  static kr::ProcessLifetime<Registry> shared;
  return *shared;
}

}  // namespace

// Builds bundles and answers their messages; a friend of KRBundle.
struct KR_HIDDEN BundleAccess {
  // Parses and checks a property list's text.
  static kr::Result<nlohmann::json> readList(std::string_view text) {
    kr::Result<nlohmann::json> list = kr::parsePropertyListText(text);
    if (!list) return list;
    if (kr::Result<void> valid = kr::validatePropertyList(*list, {}); !valid) return std::move(valid).error();
    return list;
  }

  // A bundle for a property list that readList accepted.
  static kr::Strong<KRBundle> make(const std::string& folder, const std::string& executableFile, nlohmann::json list) {
    // Made directly, not through a message to the class: a host that opens bundles need not
    // give the class a dispatch table of its own.
    kr::Strong<KRBundle> bundle =
        kr::objectCast<KRBundle>(kr::Strong<KRObject>(kr::adopt, KRBundle::classObject()->createInstance()));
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

  // The real path of the executable `entry`, when it names a regular file inside `folder`. A
  // failure's reason reads "executable \"<entry>\" <why>". `folder` is canonical and `entry` a
  // plain file name (validatePropertyList), so an entry that is not a link is its own real path
  // and its lstat tells what it is; only a link needs resolving.
  static kr::Result<std::string> resolveExecutable(const std::string& folder, const std::string& entry) {
    auto refuse = [&](std::string why) { return kr::Failure{"", "executable " + kr::quotedText(entry) + " " + why}; };
    std::string candidate = folder + "/" + entry;
    struct stat status;
    if (lstat(candidate.c_str(), &status) != 0)
      return refuse(errno == ENOENT ? "is missing" : std::string("cannot be read: ") + std::strerror(errno));
    if (!S_ISLNK(status.st_mode)) {
      if (!S_ISREG(status.st_mode)) return refuse("is not a regular file");
      return candidate;
    }
    std::optional<std::string> resolved = canonicalPath(candidate);
    if (!resolved) return refuse("is a link to nothing");
    if (!resolved->starts_with(folder + "/"))
      return refuse("resolves to " + kr::quotedText(*resolved) + ", outside the bundle folder");
    if (stat(resolved->c_str(), &status) != 0 || !S_ISREG(status.st_mode)) return refuse("is not a regular file");
    return std::move(*resolved);
  }

  // The canonical path of the folder `path`. A failure's reason says why there is none.
  static kr::Result<std::string> canonicalFolder(std::string_view path) {
    auto refuse = [](std::string why) { return kr::Failure{"", std::move(why)}; };
    std::string given(path);
    if (isCanonicalFolder(given)) return given;
    std::optional<std::string> folder = canonicalPath(given);
    if (!folder) return refuse(errno == ENOENT ? "no such bundle folder" : std::string("cannot be read: ") + std::strerror(errno));
    struct stat status;
    if (stat(folder->c_str(), &status) != 0 || !S_ISDIR(status.st_mode)) return refuse("is not a folder");
    return std::move(*folder);
  }

  // A failure's reason says why the folder is refused; KRBundle::open names the folder.
  static kr::Result<kr::Strong<KRBundle>> openFolder(std::string_view path) {
    auto refuse = [](std::string why) { return kr::Failure{"", std::move(why)}; };
    if (path.empty()) return refuse("an empty path names no bundle folder");
    // Mostly one walk does both: a plain absolute path that the system walks to the property
    // list without meeting a link is a canonical folder, and its property list is open. Any
    // other path, or a folder without a property list, takes the way of canonicalFolder and
    // readFileInside, which say why a folder is refused.
    std::string given(path);
    OpenDescriptor listFile(isPlainAbsolutePath(given)
                                ? openWithoutLinks(given + "/" + std::string(kPropertyListFile), kr::kReadFileFlags)
                                : -1);
    kr::Result<std::string> folder = listFile.descriptor >= 0 ? kr::Result<std::string>(given) : canonicalFolder(path);
    if (!folder) return folder.error();

    Registry& shared = registry();
    kr::MutexLock guard(shared.lock);
    if (auto found = shared.bundles.find(*folder); found != shared.bundles.end()) return found->second;

    // Info.json keeps to the rule of the executable: a regular file inside the folder.
    kr::Result<std::string> text =
        listFile.descriptor >= 0
            ? kr::readOpenFile(listFile.handOn(), kPropertyListFile, kLargestPropertyList)
            : kr::readFileInside(*folder, kPropertyListFile, kLargestPropertyList);
    if (!text) {
      if (text.error().systemError == ENOENT)
        return refuse("no property list Info.json");
      return refuse("property list " + text.error().message());
    }

    // The executable is checked before anything is made, and checked again when it is loaded.
    kr::Result<nlohmann::json> list = readList(*text);
    if (!list) return list.error();
    auto entry = list->find("executable");
    if (entry == list->end()) return refuse("property list lacks \"executable\"");
    kr::Result<std::string> executableFile = resolveExecutable(*folder, entry->get<std::string>());
    if (!executableFile) return executableFile.error();
    kr::Strong<KRBundle> bundle = make(*folder, *executableFile, std::move(*list));
    shared.bundles.emplace(*folder, bundle);
    return bundle;
  }

  static kr::Result<KRBundle*> findMainBundle() {
    std::string program = runningProgramFile();
    if (program.empty()) return kr::Failure{"/proc/self/exe", "the running program cannot be found"};
    std::string folder = folderOf(program);
    struct stat status;
    if (lstat((folder + "/" + std::string(kPropertyListFile)).c_str(), &status) == 0) {
      kr::Result<kr::Strong<KRBundle>> bundle = KRBundle::open(folder);
      if (!bundle) return bundle.error();
      if ((*bundle)->executableFile_ != program)
        return kr::Failure{folder, "its Info.json names the executable " + kr::quotedText((*bundle)->state_->executableEntry) +
                                       ", not this program " + kr::quotedText(program)};
      (*bundle)->state_->image.store(imageOfProgram(), std::memory_order_release);
      return bundle->get();  // the registry keeps it
    }
    kr::Result<std::string> text = kr::readEmbeddedPropertyList(program);
    if (!text) {
      return kr::Failure{program, "no Info.json beside it and no property list embedded in it (" + text.error().reason + ")"};
    }
    kr::Result<nlohmann::json> list = readList(*text);
    if (!list) return kr::Failure{program, "embedded " + list.error().reason};
    kr::Strong<KRBundle> bundle = make(folder, program, std::move(*list));
    bundle->state_->image.store(imageOfProgram(), std::memory_order_release);
    return kr::immortal(std::move(bundle));  // lives as long as the process, like every bundle
  }

  static kr::Result<void> loadExecutable(KRBundle* self) {
    KRBundle::State& state = *self->state_;
    if (state.image.load(std::memory_order_acquire)) return {};
    kr::MutexLock guard(state.loadLock);
    if (state.image.load(std::memory_order_acquire)) return {};
    auto refuse = [&](std::string why) {
      return kr::Failure{self->path_, "cannot load executable " + kr::quotedText(state.executableEntry) + ": " + why};
    };
    kr::Result<std::string> file = resolveExecutable(self->path_, state.executableEntry);
    if (!file) return refuse(file.error().reason);
    if (*file != self->executableFile_) return refuse("it was replaced since the bundle was opened");
    dlerror();
    // The executable stays mapped for good: its classes are registered with the runtime.
    void* handle = dlopen(file->c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
    if (!handle) {
      const char* failure = dlerror();
      return refuse(failure ? failure : "unknown reason");
    }
    state.image.store(imageOfHandle(handle), std::memory_order_release);
    return {};
  }

  static bool load(KRBundle* self) { return loadExecutable(self).has_value(); }

  static bool isLoaded(KRBundle* self) { return self->state_->image.load(std::memory_order_acquire) != nullptr; }

  // The file of a mapped image, and the bundle folder whose executable it is, when it is one.
  static std::string describeImage(const void* image) {
    if (!image) return "an unknown file";
    if (image == imageOfProgram()) return "the program " + kr::quotedText(runningProgramFile());
    {
      Registry& shared = registry();
      kr::MutexLock guard(shared.lock);
      for (const auto& [folder, bundle] : shared.bundles)
        if (bundle->state_->image.load(std::memory_order_acquire) == image) return "the bundle " + kr::quotedText(folder);
    }
    const char* file = static_cast<const link_map*>(image)->l_name;
    return "the library " + kr::quotedText(file && *file ? file : "(unnamed)");
  }

  // `role` names the class in failures: "the class" or "its principal class".
  static kr::Result<KRClass*> findClass(KRBundle* self, std::string_view name, std::string_view role = "the class") {
    if (kr::Result<void> loaded = loadExecutable(self); !loaded) return loaded.error();
    auto named = [&] { return std::string(role) + " " + kr::quotedText(name); };  // for a refusal only
    KRClass* cls = kr::lookUpClass(name);
    if (!cls) return kr::Failure{self->path_, "its code does not define " + named()};
    const void* image = imageOfAddress(cls);
    if (image != self->state_->image.load(std::memory_order_acquire))
      return kr::Failure{self->path_, named() + " is already defined by " + describeImage(image) +
                                          ", which was loaded first; a class name is defined once in a process"};
    return cls;
  }

  static KRClass* classNamed(KRBundle* self, KRString* name) {
    if (!name) return nullptr;
    return findClass(self, name->view()).value_or(nullptr);
  }

  static kr::Result<KRClass*> findPrincipalClass(KRBundle* self) {
    auto entry = self->state_->list.find("principalClass");
    if (entry == self->state_->list.end()) return kr::Failure{self->path_, "its property list names no principal class"};
    return findClass(self, entry->get_ref<const std::string&>(), "its principal class");
  }

  static KRClass* principalClass(KRBundle* self) { return findPrincipalClass(self).value_or(nullptr); }

  static KRBundle* bundleWithPath(KRClass*, KRString* path) {
    if (!path) return nullptr;
    kr::Result<kr::Strong<KRBundle>> bundle = KRBundle::open(path->view());
    if (!bundle) {
      kr::reportDiagnostic("KRBundle: " + bundle.error().message());
      return nullptr;
    }
    return kr::retainAutorelease(bundle->get());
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
      kr::MutexLock guard(shared.lock);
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
    return kr::autorelease(self->localizedString(key, value, table));
  }

  static KRString* describe(KRBundle* self) {
    return kr::autorelease(
        KRString::make("<KRBundle: " + self->path_ + (isLoaded(self) ? " (loaded)>" : " (not yet loaded)>")));
  }
};

KRBundle::~KRBundle() = default;

kr::Result<kr::Strong<KRBundle>> KRBundle::open(std::string_view path) {
  kr::Result<kr::Strong<KRBundle>> bundle = BundleAccess::openFolder(path);
  if (!bundle) return kr::Failure{std::string(path), bundle.error().reason};
  return bundle;
}

const kr::Result<KRBundle*>& KRBundle::findMainBundle() {
  static const kr::Result<KRBundle*> bundle = BundleAccess::findMainBundle();
  return bundle;
}

KRBundle* KRBundle::mainBundle() { return findMainBundle().value_or(nullptr); }

kr::Result<void> KRBundle::load() { return BundleAccess::loadExecutable(this); }
kr::Result<KRClass*> KRBundle::findClass(std::string_view name) { return BundleAccess::findClass(this, name); }
kr::Result<KRClass*> KRBundle::findPrincipalClass() { return BundleAccess::findPrincipalClass(this); }

const nlohmann::json& KRBundle::propertyList() const { return state_->list; }
const std::string& KRBundle::kind() const { return state_->kind; }
const nlohmann::json& KRBundle::hostEntries() const { return state_->hostEntries; }

kr::Strong<KRString> KRBundle::localizedString(KRString* key, KRString* value, KRString* table) {
  auto fallback = [&]() -> kr::Strong<KRString> {
    if (value && (!key || !value->text().empty())) return kr::Strong<KRString>(value);
    if (key) return kr::Strong<KRString>(key);
    return kr::Strong<KRString>(KR_STR(""));
  };
  if (!key) return fallback();
  std::string_view tableName = table && !table->view().empty() ? table->view() : kDefaultTable;
  if (!kr::isSafeResourceName(tableName)) {
    kr::reportDiagnostic("KRBundle: " + path_ + ": string table name " + kr::quotedText(tableName) +
                         " refused: only letters, digits, '_' and '-' may appear in it");
    return fallback();
  }
  const std::string& region = state_->developmentRegion;
  std::string language = kr::languageOfProcess();
  if (!language.empty() && language != region) {
    if (KRString* text = state_->strings.find(language, tableName, key->view())) return kr::Strong(text);
  }
  if (KRString* text = state_->strings.find(region, tableName, key->view())) return kr::Strong(text);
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
