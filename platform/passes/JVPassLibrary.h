// JVPassLibrary: the pass library, which keeps the user's passes and indexes them for on-device
// search.
//
// Passes are JSON files in the pass folder (StoredPass.h); the search index is an SQLite
// database with a full-text table (PassIndex.h). Re-indexing rebuilds the index entries of
// every stored pass, or of the passes with the given unique identifiers (dropping the entry of
// an identifier that no stored pass has). Each run works on the default-priority global queue,
// takes one transaction, and calls its completion there, once, when the change is committed
// or has failed. The completion's error is null when every pass was read and indexed; else it
// is a KRError of JVPassLibraryErrorDomain:
//   JVPassesSkippedError         some pass files could not be read (named in the description and,
//                                as file names, under JVUnreadablePassFilesKey; their earlier
//                                entries are kept), or some identifiers were not strings (named
//                                in the description); everything else was indexed
//   JVPassIndexFailedError       the run failed (the pass folder or the index could not be
//                                used) and the index is as it was before
// A null completion is allowed (the run still happens).
//
// Settings, read from the environment when the shared instance is first used:
//   KR_PASS_FOLDER  the pass folder; by default data/passes beside the platform's lib/ folder
//   KR_PASS_INDEX   the index file; by default $XDG_CACHE_HOME/kestrel/pass-index.sqlite
//                   ($HOME/.cache when XDG_CACHE_HOME is not set)
//
// The shared instance lives as long as the process and may be used from any thread; runs
// happen one at a time, in the order in which they take the library's lock.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>

#include "base/KRArray.h"
#include "base/KRError.h"
#include "base/KRString.h"
#include "runtime/Closure.h"
#include "runtime/KRObject.h"
#include "runtime/Message.h"
#include "support/ThreadSafety.h"

namespace kr::passes {
class PassIndex;
struct PassLocations {
  std::filesystem::path folder;
  std::filesystem::path index;
};
}  // namespace kr::passes

class KR_EXPORT JVPassLibrary : public KRObject {
  KR_OBJECT(JVPassLibrary);

 public:
  static JVPassLibrary* sharedInstance(KRClass* self);

  void lumeskReindexAllPassesWithCompletion(KRClosure<void(KRError*)>* completion);
  void lumeskReindexPassesWithUniqueIDs(KRArray* uniqueIDs, KRClosure<void(KRError*)>* completion);

  kr::passes::PassLocations locations();
  // For hosts and tests: where the next runs read passes and write the index.
  void setLocations(kr::passes::PassLocations locations);

 protected:
  JVPassLibrary() = default;

 private:
  struct Run;
  void reindex(kr::Strong<KRArray> uniqueIDs, bool everything, kr::Strong<KRClosure<void(KRError*)>> completion);
  kr::Strong<KRError> perform(KRArray* uniqueIDs, bool everything);

  kr::Mutex lock_;
  kr::passes::PassLocations locations_ KR_GUARDED_BY(lock_);
  std::unique_ptr<kr::passes::PassIndex> index_ KR_GUARDED_BY(lock_);  // opened on first use
};

// The class method `sharedInstance` of JVPassLibrary. The name is declared with another result
// type by the accessibility runtime's validation manager, hence an identifier of its own.
KR_MESSAGE(sharedPassLibrary, "sharedInstance", JVPassLibrary*());
KR_MESSAGE(lumeskReindexAllPassesWithCompletion_, "lumeskReindexAllPassesWithCompletion:",
           void(KRClosure<void(KRError*)>*));
KR_MESSAGE(lumeskReindexPassesWithUniqueIDs_completion_, "lumeskReindexPassesWithUniqueIDs:completion:",
           void(KRArray*, KRClosure<void(KRError*)>*));

KR_EXPORT extern KRString* const JVPassLibraryErrorDomain;
KR_EXPORT extern KRString* const JVUnreadablePassFilesKey;
inline constexpr int64_t JVPassesSkippedError = 1;
inline constexpr int64_t JVPassIndexFailedError = 2;
