// The baseline of the start-up benchmark: a minimal dynamically linked C++ program that reads
// one line from its channel (standard input, or the descriptor after "--channel-fd"), answers
// it with one line, and ends when the channel closes.
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>

int main(int argc, char** argv) {
  int channel = argc > 2 && std::strcmp(argv[1], "--channel-fd") == 0 ? std::atoi(argv[2]) : 0;
  int output = channel == 0 ? 1 : channel;
  std::string line;
  char c;
  while (read(channel, &c, 1) == 1 && c != '\n') line += c;
  const std::string answer = "{\"jsonrpc\":\"2.0\",\"id\":1,\"result\":null}\n";
  if (write(output, answer.data(), answer.size()) != static_cast<ssize_t>(answer.size())) return 1;
  while (read(channel, &c, 1) > 0) {
  }
  return 0;
}
