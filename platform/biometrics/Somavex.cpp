#include "biometrics/Somavex.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "base/KRString.h"
#include "runtime/Autorelease.h"
#include "runtime/ClassDefinition.h"
#include "runtime/Once.h"
#include "runtime/RootMessages.h"

namespace {

struct LogFile {
  std::string path;
  std::string name;
  struct timespec modified;
};

bool newerFirst(const LogFile& a, const LogFile& b) {
  if (a.modified.tv_sec != b.modified.tv_sec) return a.modified.tv_sec > b.modified.tv_sec;
  if (a.modified.tv_nsec != b.modified.tv_nsec) return a.modified.tv_nsec > b.modified.tv_nsec;
  return a.name > b.name;
}

Somavex* managerOfClass(KRClass* self) { return Somavex::manager(self); }
KRArray* getLogsWithDetails(Somavex* self, int32_t kind, KRObject* details) { return self->getLogs(kind, details); }

}  // namespace

Somavex* Somavex::manager(KRClass*) {
  static kr::OnceToken token;
  static Somavex* shared = nullptr;
  kr::runOnce(token, [] {
    kr::Strong<Somavex> made = kr::create<Somavex>();
    const char* folder = std::getenv("KR_SENSOR_LOG_FOLDER");
    made->setLogFolder(folder && *folder ? folder : "/var/tmp/sensor-logs");
    shared = kr::immortal(std::move(made));
  });
  return shared;
}

std::filesystem::path Somavex::logFolder() {
  kr::MutexLock guard(lock_);
  return logFolder_;
}

void Somavex::setLogFolder(std::filesystem::path folder) {
  kr::MutexLock guard(lock_);
  logFolder_ = std::move(folder);
}

KRArray* Somavex::getLogs(int32_t kind, KRObject*) {
  if (kind != SomavexSensorLogs) return nullptr;
  std::filesystem::path folder = logFolder();
  std::error_code error;
  std::filesystem::directory_iterator entries(folder, error);
  if (error) return nullptr;
  std::vector<LogFile> logs;
  for (; entries != std::filesystem::directory_iterator(); entries.increment(error)) {
    if (error) return nullptr;
    std::string name = entries->path().filename().string();
    if (name.size() <= 4 || name.compare(name.size() - 4, 4, ".log") != 0) continue;
    struct stat status;
    if (::stat(entries->path().c_str(), &status) != 0 || !S_ISREG(status.st_mode)) continue;
    logs.push_back({entries->path().string(), std::move(name), status.st_mtim});
  }
  std::sort(logs.begin(), logs.end(), newerFirst);
  std::vector<kr::Strong<KRObject>> paths;
  paths.reserve(logs.size());
  for (const LogFile& log : logs) paths.push_back(KRString::make(log.path));
  return kr::autorelease(KRArray::make(paths));
}

KR_CLASS(Somavex, KRObject, kr::classMethod<&managerOfClass>(sel::manager),
         kr::instanceMethod<&getLogsWithDetails>(sel::getLogs_withDetails_))
