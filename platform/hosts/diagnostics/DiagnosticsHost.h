// The diagnostics host: plays the diagnostics service with the biometric-log attachment
// provider. It starts the staged SensorLogReport through the extension runtime, asks it for its
// fixed attachments and for the attachments of a request, and reports what came back; by
// default once for each state of the sensor's log folder (several logs, none, missing), in a
// temporary folder that is removed at the end. kr-diagnostics and the tour run it; every line
// it reports goes to `say`, raw: the printer escapes it.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string_view>

#include "runtime/Export.h"

namespace kr::diagnostics {

struct HostOptions {
  std::filesystem::path staging;
  // The sensor's log folder for one run; unset: the three sample states.
  std::optional<std::filesystem::path> logFolder;
};

// 0 when every request was answered and each sample state gave what it should; 1 otherwise.
KR_EXPORT int runDiagnosticsHost(const HostOptions& options, const std::function<void(std::string_view)>& say);

}  // namespace kr::diagnostics
