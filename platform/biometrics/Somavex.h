// Somavex: the biometric-sensor manager, which keeps the sensor's log files.
//
//   Somavex* manager = kr::send(Somavex::classObject(), sel::manager);
//   KRArray* logs = kr::send(manager, sel::getLogs_withDetails_, int32_t{1}, nullptr);
//
// `getLogs:withDetails:` with the kind SomavexSensorLogs (1) answers the paths of the sensor's
// log files (the regular files whose names end in ".log" in its log folder), newest first (by
// modification time, then by name, the later name first); an empty array when the folder holds
// none; null when the folder is missing or cannot be read, or for another kind. The details
// argument asks for nothing more and may be null. The folder is read afresh on every call.
//
// Setting, read from the environment when the manager is first used:
//   KR_SENSOR_LOG_FOLDER  the log folder; by default /var/tmp/sensor-logs
//
// The manager lives as long as the process and may be used from any thread.
#pragma once

#include <cstdint>
#include <filesystem>

#include "base/KRArray.h"
#include "runtime/KRObject.h"
#include "runtime/Message.h"
#include "support/ThreadSafety.h"

class KR_EXPORT Somavex : public KRObject {
  KR_OBJECT(Somavex);

 public:
  static Somavex* manager(KRClass* self);

  KRArray* getLogs(int32_t kind, KRObject* details);

  std::filesystem::path logFolder();
  // For hosts and tests: the folder that the next calls read.
  void setLogFolder(std::filesystem::path folder);

 protected:
  Somavex() = default;

 private:
  kr::Mutex lock_;
  std::filesystem::path logFolder_ KR_GUARDED_BY(lock_);
};

inline constexpr int32_t SomavexSensorLogs = 1;

KR_MESSAGE(manager, "manager", Somavex*());
KR_MESSAGE(getLogs_withDetails_, "getLogs:withDetails:", KRArray*(int32_t kind, KRObject* details));
