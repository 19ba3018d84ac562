// Runs accessibility_probe on a staged bundle in a process of its own and gives back what it
// printed, one entry per line.
#pragma once

#include <sys/wait.h>

#include <cstdio>
#include <string>
#include <vector>

namespace accessibility_tests {

struct ProbeRun {
  bool exitedCleanly = false;  // exit status 0; a sanitizer report makes it non-zero
  std::vector<std::string> lines;
};

inline ProbeRun runProbe(const std::string& bundleName, const std::string& scenario) {
  std::string command = std::string("'" KR_ACCESSIBILITY_PROBE "' '" KR_STAGING_DIR "/accessibility/") + bundleName +
                        ".bundle' " + scenario;
  ProbeRun run;
  FILE* output = popen(command.c_str(), "r");
  if (!output) return run;
  std::string line;
  for (int c; (c = std::fgetc(output)) != EOF;) {
    if (c == '\n') {
      run.lines.push_back(line);
      line.clear();
    } else {
      line += static_cast<char>(c);
    }
  }
  int status = pclose(output);
  run.exitedCleanly = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  return run;
}

}  // namespace accessibility_tests
