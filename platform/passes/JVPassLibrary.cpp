/*
 * Turns re-index requests into work items on the global queue; each reads the pass folder, opens
 * the index if it is not open yet, and replaces entries in it. A run holds the library's lock from
 * start to end, so runs do not overlap, and changing the locations waits for the run under way.
 * Unreadable files and identifiers of the wrong class are gathered into one error while the rest
 * is indexed, whereas a folder or index failure ends the run. The completion is called after the
 * lock has been released.
 */
#include "passes/JVPassLibrary.h"

#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "base/KRDictionary.h"
#include "passes/PassIndex.h"
#include "passes/StoredPass.h"
#include "runtime/Autorelease.h"
#include "runtime/ClassDefinition.h"
#include "runtime/Introspection.h"
#include "runtime/Once.h"
#include "runtime/RootMessages.h"
#include "system/GlobalQueue.h"

KRString* const JVPassLibraryErrorDomain = kr::constantString("JVPassLibraryErrorDomain");
KRString* const JVUnreadablePassFilesKey = kr::constantString("JVUnreadablePassFiles");

namespace {

std::filesystem::path defaultPassFolder() {
  // data/passes beside the lib/ folder that holds this library, in the staging tree and installed.
  std::filesystem::path library = kr::imagePathOfClass(JVPassLibrary::classObject());
  // The first parent_path drops the file name and the second the lib folder:
  // /opt/app/lib/libpasses.so gives /opt/app/data/passes.
  return library.parent_path().parent_path() / "data" / "passes";
}

std::filesystem::path defaultIndexPath() {
  const char* cache = std::getenv("XDG_CACHE_HOME");
  std::filesystem::path folder;
  // A relative or empty XDG_CACHE_HOME counts as unset, so the index does not depend on the
  // working directory. With HOME missing as well, the result is
  // /tmp/.cache/kestrel/pass-index.sqlite.
  if (cache && *cache == '/') {
    folder = cache;
  } else {
    const char* home = std::getenv("HOME");
    folder = std::filesystem::path(home && *home ? home : "/tmp") / ".cache";
  }
  return folder / "kestrel" / "pass-index.sqlite";
}

kr::passes::PassLocations locationsFromEnvironment() {
  const char* folder = std::getenv("KR_PASS_FOLDER");
  const char* index = std::getenv("KR_PASS_INDEX");
  // Each variable is judged by itself, and one set to the empty string counts as unset.
  return {folder && *folder ? std::filesystem::path(folder) : defaultPassFolder(),
          index && *index ? std::filesystem::path(index) : defaultIndexPath()};
}

kr::Strong<KRError> makeError(int64_t code, const std::string& description, KRArray* unreadableFiles = nullptr) {
  // Keys and values are matched by position, so they must be pushed in pairs. The values are bare
  // pointers; the strong reference in text keeps the description alive until the dictionary is
  // made.
  std::vector<KRObject*> keys = {KRLocalizedDescriptionKey}, values;
  kr::Strong<KRString> text = KRString::make(description);
  values.push_back(text);
  if (unreadableFiles) {
    keys.push_back(JVUnreadablePassFilesKey);
    values.push_back(unreadableFiles);
  }
  return KRError::make(JVPassLibraryErrorDomain, code, KRDictionary::make(keys, values).get());
}

JVPassLibrary* sharedInstanceOfClass(KRClass* self) { return JVPassLibrary::sharedInstance(self); }

void reindexAll(JVPassLibrary* self, KRClosure<void(KRError*)>* completion) {
  self->lumeskReindexAllPassesWithCompletion(completion);
}

void reindexUniqueIDs(JVPassLibrary* self, KRArray* uniqueIDs, KRClosure<void(KRError*)>* completion) {
  self->lumeskReindexPassesWithUniqueIDs(uniqueIDs, completion);
}

}  // namespace

JVPassLibrary* JVPassLibrary::sharedInstance(KRClass*) {
  static kr::OnceToken token;
  static JVPassLibrary* shared = nullptr;
  // The locations are set before the pointer is published, so no caller gets a library without
  // them. Later changes to the environment have no effect; setLocations is the way to move the
  // library. The class argument is ignored.
  kr::runOnce(token, [] {
    kr::Strong<JVPassLibrary> library = kr::create<JVPassLibrary>();
    library->setLocations(locationsFromEnvironment());
    shared = kr::immortal(std::move(library));
  });
  return shared;
}

kr::passes::PassLocations JVPassLibrary::locations() {
  kr::MutexLock guard(lock_);
  return locations_;
}

void JVPassLibrary::setLocations(kr::passes::PassLocations locations) {
  kr::MutexLock guard(lock_);
  // An open index belongs to the old path, so it is closed here and the next run opens the new
  // one. The comparison must come before the assignment; a change of folder alone keeps the index
  // open.
  if (locations.index != locations_.index) index_.reset();
  locations_ = std::move(locations);
}

void JVPassLibrary::lumeskReindexAllPassesWithCompletion(KRClosure<void(KRError*)>* completion) {
  reindex(nullptr, true, completion);
}

void JVPassLibrary::lumeskReindexPassesWithUniqueIDs(KRArray* uniqueIDs, KRClosure<void(KRError*)>* completion) {
  reindex(uniqueIDs, false, completion);
}

// The flag is needed beside the list because a null list is not a request for everything: with the
// flag false it means no identifiers, and no entries change.
void JVPassLibrary::reindex(kr::Strong<KRArray> uniqueIDs, bool everything,
                            kr::Strong<KRClosure<void(KRError*)>> completion) {
  // The work item holds the library, the identifiers and the completion until it has run.
  kr::Strong<KRClosure<void()>> work = kr::makeClosure<void()>(
      [self = kr::Strong<JVPassLibrary>(this), uniqueIDs = std::move(uniqueIDs), everything,
       completion = std::move(completion)] {
        // The lock is released when perform returns, so the completion may call the library again.
        kr::Strong<KRError> error = self->perform(uniqueIDs, everything);
        if (completion) (*completion)(error.get());
      });
  kr::queueAsync(kr::globalQueue(kr::kQueuePriorityDefault, 0), work);
}

// Answers null when nothing was skipped. The folder is read before the index is touched, so an
// unreadable folder leaves the index alone.
kr::Strong<KRError> JVPassLibrary::perform(KRArray* uniqueIDs, bool everything) {
  kr::MutexLock guard(lock_);
  kr::Result<kr::passes::PassFolderContents> folder = kr::passes::readPassFolder(locations_.folder);
  if (!folder) return makeError(JVPassIndexFailedError, "The pass folder cannot be read: " + folder.error().message());
  if (!index_) {
    kr::Result<std::unique_ptr<kr::passes::PassIndex>> opened = kr::passes::PassIndex::open(locations_.index);
    if (!opened)
      return makeError(JVPassIndexFailedError, "The pass index cannot be opened: " + opened.error().message());
    // Kept for later runs; a failed open leaves it null, so the next run tries again.
    index_ = std::move(*opened);
  }

  // Each unreadable file is recorded three ways: as text for the description, as a name whose rows
  // the index must keep, and as a string object for the error. This also happens in runs limited
  // to some identifiers.
  std::vector<std::string> skipped;
  std::set<std::string, std::less<>> unreadableFiles;
  std::vector<kr::Strong<KRObject>> unreadableNames;
  for (const kr::passes::UnreadablePassFile& file : folder->unreadable) {
    skipped.push_back("the pass file " + file.file + " " + file.reason);
    unreadableFiles.insert(file.file);
    unreadableNames.push_back(KRString::make(file.file));
  }

  kr::Result<void> changed;
  if (everything) {
    changed = index_->replaceAll(folder->passes, unreadableFiles);
  } else {
    std::vector<std::string> identifiers;
    // Counts skipped items too, so the reported position is the one in the caller's array: for a
    // string, a number and a string, the message names position 1.
    uint64_t position = 0;
    for (KRObject* item : uniqueIDs ? *uniqueIDs : *kr::emptyArray()) {
      if (auto* text = kr::objectCast<KRString>(item))
        identifiers.push_back(text->text());
      else
        skipped.push_back("the identifier at " + std::to_string(position) + " is of the class " +
                          item->isa()->name() + ", not a string");
      ++position;
    }
    changed = index_->replaceIdentifiers(identifiers, folder->passes, unreadableFiles);
  }
  if (!changed)
    return makeError(JVPassIndexFailedError, "The pass index was left as it was: " + changed.error().message());
  // From here on the changes are committed, so the error reports what was left out, not a failed
  // run.
  if (skipped.empty()) return nullptr;
  std::string description = "Indexed the passes, but skipped " + std::to_string(skipped.size()) +
                            (skipped.size() == 1 ? " item: " : " items: ");
  // Joins the items with semicolons, as in "skipped 2 items: first; second".
  for (std::size_t i = 0; i < skipped.size(); ++i) description += (i ? "; " : "") + skipped[i];
  kr::Strong<KRArray> names = KRArray::make(unreadableNames);
  // The list of files is left out when only identifiers were skipped, so the key's presence means
  // that some file was unreadable.
  return makeError(JVPassesSkippedError, description, unreadableNames.empty() ? nullptr : names.get());
}

KR_CLASS(JVPassLibrary, KRObject, kr::classMethod<&sharedInstanceOfClass>(sel::sharedPassLibrary),
         kr::instanceMethod<&reindexAll>(sel::lumeskReindexAllPassesWithCompletion_),
         kr::instanceMethod<&reindexUniqueIDs>(sel::lumeskReindexPassesWithUniqueIDs_completion_))
