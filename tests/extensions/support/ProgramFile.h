// What a built extension program's file holds: its bytes, and the symbols it exports (from nm).
#pragma once

#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <string>

extern char** environ;

namespace program_file {

inline std::string bytesOf(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  EXPECT_TRUE(in) << file;
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The defined dynamic symbols of `file`, one per line as `nm -D --defined-only` prints them.
inline std::string dynamicSymbols(const std::string& nm, const std::string& file) {
  int output[2];
  EXPECT_EQ(pipe(output), 0);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, output[0]);
  std::string tool = nm;
  char* arguments[] = {tool.data(), const_cast<char*>("-D"), const_cast<char*>("--defined-only"),
                       const_cast<char*>(file.c_str()), nullptr};
  pid_t process = 0;
  EXPECT_EQ(posix_spawn(&process, tool.c_str(), &actions, nullptr, arguments, environ), 0);
  posix_spawn_file_actions_destroy(&actions);
  close(output[1]);
  std::string text;
  char buffer[4096];
  for (ssize_t count; (count = read(output[0], buffer, sizeof buffer)) > 0;) text.append(buffer, count);
  close(output[0]);
  int status = 0;
  waitpid(process, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << text;
  return text;
}

}  // namespace program_file
