// KRBundle: a folder that holds one deliverable's code and its property list, Info.json.
//
//   kr::Result<kr::Strong<KRBundle>> bundle = KRBundle::open(path);
//   if (!bundle) { report(bundle.error().message()); continue; }  // the host goes on with the others
//   kr::Result<KRClass*> principal = (*bundle)->findPrincipalClass();  // loads the code on first use
//
// Opening reads and checks the property list and the executable entry without running any of
// the bundle's code; loading maps the executable, whose classes register themselves. There is
// one KRBundle for each folder in a process (opening the same folder again gives the same
// object), and a bundle once opened lives, and once loaded stays mapped, until the process ends.
// The property list format is described in docs/property-list.md and platform/base/
// property-list.schema.json; the rules are those of kr::validatePropertyList (PropertyList.h).
//
// Threads: a bundle may be used from any thread. Loading is serialised by the bundle's own
// lock; string tables are read once and cached behind a lock of their own. The registry of open
// bundles is process-wide, behind its own lock. Nothing of the bundle's own code runs under a
// lock of the registry.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "base/KRDictionary.h"
#include "base/KRString.h"
#include "runtime/KRClass.h"
#include "runtime/Message.h"
#include "runtime/Strong.h"
#include "support/Result.h"

class KR_EXPORT KRBundle : public KRObject {
  KR_OBJECT(KRBundle);

 public:
  ~KRBundle() override;

  // The bundle of the folder at `path`, or a failure that names `path` and says why the folder
  // is refused: "/x/A.bundle: property list lacks \"executable\"".
  static kr::Result<kr::Strong<KRBundle>> open(std::string_view path);
  // The program's own bundle: the folder that holds the running program when that folder has
  // an Info.json (an extension program), else the property list embedded in the program file
  // (see kr_embed_property_list in cmake/KRBundle.cmake). Found once; the failure says why
  // there is none ("<folder>: property list Info.json is a FIFO, not a regular file").
  static const kr::Result<KRBundle*>& findMainBundle();
  // The same, or null.
  static KRBundle* mainBundle();

  // Maps the executable, once. A failure names the folder: "<path>: cannot load executable
  // \"x\": <the system's reason>"; a later call tries again.
  kr::Result<void> load();
  // The class `name` of the bundle's own executable (loaded first when needed). A failure says
  // why: the executable cannot be loaded, defines no such class, or the class of that name is
  // already defined by another bundle or library, which it names.
  kr::Result<KRClass*> findClass(std::string_view name);
  // findClass for the class the property list names as principal.
  kr::Result<KRClass*> findPrincipalClass();

  // The bundle folder, canonical (symbolic links resolved).
  const std::string& path() const { return path_; }
  // The executable file, canonical; for a program's embedded property list, the program.
  const std::string& executableFile() const { return executableFile_; }
  // The property list as read, already checked by kr::validatePropertyList.
  const nlohmann::json& propertyList() const;
  // "plugin", "extension", "accessibility" or "service".
  const std::string& kind() const;
  // The "host" object of the property list (host-specific entries), or an empty object.
  const nlohmann::json& hostEntries() const;

  // The string for `key` from the table `table` ("Localizable" when null or empty) in the
  // language of the process, else in the bundle's development region, else `value` when
  // non-empty, else the key (for a null key: `value`, or the empty string). A table name that
  // is not a safe resource name, and a table that cannot be used, read as empty; why goes to
  // the diagnostics sink (support/Diagnostics.h), for a bad table the first time it is read.
  kr::Strong<KRString> localizedString(KRString* key, KRString* value, KRString* table);

 protected:
  KRBundle() = default;

 private:
  struct State;
  friend struct BundleAccess;

  std::string path_;
  std::string executableFile_;
  std::unique_ptr<State> state_;
};

// Opening and loading. bundleWithPath: answers null for a refused folder and reports why to the
// diagnostics sink; load answers false when the executable cannot be mapped (KRBundle::load says why).
// The main bundle and bundles of running programs count as loaded.
KR_MESSAGE(bundleWithPath_, "bundleWithPath:", KRBundle*(KRString* path));
KR_MESSAGE(mainBundle, "mainBundle", KRBundle*());
KR_MESSAGE(bundleForClass_, "bundleForClass:", KRBundle*(KRClass* cls));
KR_MESSAGE(load, "load", bool());
KR_MESSAGE(isLoaded, "isLoaded", bool());

// What the property list says.
KR_MESSAGE(bundleIdentifier, "bundleIdentifier", KRString*());
KR_MESSAGE(bundlePath, "bundlePath", KRString*());
KR_MESSAGE(executablePath, "executablePath", KRString*());
KR_MESSAGE(infoDictionary, "infoDictionary", KRDictionary*());
KR_MESSAGE(objectForInfoDictionaryKey_, "objectForInfoDictionaryKey:", KRObject*(KRString* key));

// Classes of the bundle's executable; both load the bundle first when needed, and answer only
// with classes that the bundle's own executable defines.
KR_MESSAGE(principalClass, "principalClass", KRClass*());
KR_MESSAGE(classNamed_, "classNamed:", KRClass*(KRString* name));

// Strings of the bundle's string tables: resources/<language>/<table>.json.
KR_MESSAGE(localizedStringForKey_value_table_, "localizedStringForKey:value:table:",
           KRString*(KRString* key, KRString* value, KRString* table));

namespace kr {

// The language that the process's locale asks for: the first of LC_ALL, LC_MESSAGES and LANG
// that is set and not empty, cut before its territory, code set and modifier ("de_DE.UTF-8"
// gives "de"). Empty for "C", "POSIX", nothing set, or a value that is not a safe name.
KR_EXPORT std::string languageOfProcess();

// True when `name` may name a file or folder below a bundle's resources: one or more letters,
// digits, '_' or '-', and nothing else.
KR_EXPORT bool isSafeResourceName(std::string_view name);

}  // namespace kr
