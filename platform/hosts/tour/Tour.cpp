/*
 * Runs the registered sections one after another and prints what each tells. Each
 * SectionRegistration adds to one shared list, which main copies, sorts and walks with a single
 * Context. Around each section, beginSection turns standard error into a memory file and
 * endSection puts it back; between the two, showHostLog reads that file and prints its lines. The
 * failure count runs through the whole tour and decides the exit status.
 */
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "base/CommandLine.h"
#include "base/PrintableText.h"
#include "base/ProgramTree.h"
#include "hosts/tour/TourSection.h"
#include "runtime/Autorelease.h"

namespace kr::tour {
namespace {

struct Section {
  int order;
  const char* title;
  SectionFunction function;
};

// A static inside the function is made on the first call, so registrations that run before main
// find the list ready, whatever order their files are initialized in.
std::vector<Section>& sections() {
  static std::vector<Section> all;
  return all;
}

void printIndented(std::string_view prefix, std::string_view line) {
  std::string out(prefix);
  appendPrintable(out, line);
  out += '\n';
  std::fputs(out.c_str(), stdout);
}

constexpr const char* kHelp =
    "usage: kr-tour [--verbose] [--staging <tree>]\n"
    "Loads every built component from the staging tree, drives each the way its host would and tells\n"
    "what happened, one section for each component. Exits 1 when a component could not be loaded or\n"
    "driven, 2 for a bad argument.\n"
    "  --verbose         also show, inside each section, the lines that its hosts and programs wrote\n"
    "                    to their log, in the order they were written (a failed section shows them\n"
    "                    in any case)\n"
    "  --staging <tree>  the tree to load from; by default the staging tree of this build, or the\n"
    "                    prefix this program was installed into\n"
    "  --help            this text\n";

}  // namespace

SectionRegistration::SectionRegistration(int order, const char* title, SectionFunction function) {
  sections().push_back({order, title, function});
}

void Context::say(std::string_view line) {
  // Shows first what was logged before this line, so that log and story appear in the order they
  // happened. A log line not yet finished waits for a later call.
  if (verbose_) showHostLog(false);
  printIndented("    ", line);
}

void Context::fail(std::string_view reason) {
  if (verbose_) showHostLog(false);
  ++failures_;
  printIndented("    FAILED: ", reason);
}

std::string Context::firstMention(std::string_view kind, std::string_view text, std::string_view explanation) {
  std::string out(text);
  // insert reports true only the first time a kind is seen, and the set is not emptied between
  // sections: the explanation appears once in the tour, and later mentions give the bare text.
  if (mentioned_.insert(std::string(kind)).second) out.append(" (").append(explanation).append(")");
  return out;
}

void Context::beginSection() {
  failuresAtSectionStart_ = failures_;
  hostLogShown_ = 0;
  hostLogText_.clear();
  hostLogLines_ = 0;
  // Text still buffered for the old standard error must leave before the descriptor is switched,
  // or it would land in this section's log.
  std::fflush(stderr);
  hostLog_ = ::memfd_create("kr-tour-host-log", MFD_CLOEXEC);
  // The copy gets a descriptor of 3 or higher, clear of the standard streams, and is closed on
  // exec. The descriptor that dup2 makes is not, so programs started by the section write to the
  // log too.
  savedStandardError_ = hostLog_ < 0 ? -1 : ::fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 3);
  if (savedStandardError_ < 0 || ::dup2(hostLog_, STDERR_FILENO) < 0) {
    // Without a place to collect them, the hosts' lines go where they always went.
    if (hostLog_ >= 0) ::close(hostLog_);
    if (savedStandardError_ >= 0) ::close(savedStandardError_);
    // -1 marks that nothing is collected; showHostLog and endSection then return at once.
    hostLog_ = savedStandardError_ = -1;
  }
}

// Reads what was written since the last call and prints its complete lines (every line when
// `all`), or only counts them when they are not to be shown.
void Context::showHostLog(bool all) {
  if (hostLog_ < 0) return;
  char buffer[4096];
  // pread keeps its own position. The log and standard error share one file offset, so a plain
  // read would move the place where the next log line is written.
  for (ssize_t n; (n = ::pread(hostLog_, buffer, sizeof buffer, hostLogShown_)) > 0; hostLogShown_ += n)
    hostLogText_.append(buffer, static_cast<std::size_t>(n));
  if (all && !hostLogText_.empty() && hostLogText_.back() != '\n') hostLogText_ += '\n';
  // Without --verbose, lines are shown only if the section added a failure: a count of 2 at its
  // start and 3 now means it did.
  bool shown = verbose_ || failures_ > failuresAtSectionStart_;
  std::size_t start = 0;
  for (std::size_t end; (end = hostLogText_.find('\n', start)) != std::string::npos; start = end + 1) {
    if (shown) {
      if (!verbose_ && hostLogLines_ == 0) std::fputs("    What the hosts logged in this section:\n", stdout);
      if (mentioned_.insert("host log").second)
        std::fputs("    (a line marked | is one that a host or program wrote to its log, as it wrote it)\n", stdout);
      printIndented("    | ", std::string_view(hostLogText_).substr(start, end - start));
    }
    ++hostLogLines_;
  }
  // Keeps an unfinished line for the next call: from "one\ntw" the line "one" is handled and "tw"
  // stays until its end arrives.
  hostLogText_.erase(0, start);
}

void Context::endSection() {
  if (hostLog_ < 0) return;
  std::fflush(stderr);
  // Reads the rest while the log is still open; `true` closes a last line that has no line break,
  // so it is counted and shown as well.
  showHostLog(true);
  ::dup2(savedStandardError_, STDERR_FILENO);
  ::close(savedStandardError_);
  ::close(hostLog_);
  hostLog_ = savedStandardError_ = -1;
  if (!verbose_ && failures_ == failuresAtSectionStart_ && hostLogLines_ > 0)
    std::printf("    (%s also wrote %d line%s to the log; kr-tour --verbose shows them in place)\n",
                hostLogLines_ == 1 ? "the section's host" : "the section's hosts", hostLogLines_,
                hostLogLines_ == 1 ? "" : "s");
}

}  // namespace kr::tour

int main(int argc, char** argv) {
  using namespace kr::tour;
  std::filesystem::path staging = kr::programTree(argv[0]);
  bool verbose = false;
  const kr::CommandLineOption options[] = {
      {"--verbose", nullptr, [&](std::string_view) { verbose = true; return kr::OptionAccepted; }},
      {"--staging", "<tree>", kr::takeExistingFolder("--staging", staging)},
  };
  if (std::optional<int> exitStatus = kr::readCommandLine(argc, argv, options, kHelp)) return *exitStatus;
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  std::printf("A tour of the system: every component is loaded from %s and driven the way its host drives it.\n",
              kr::printable(staging.string()).c_str());
  auto ordered = sections();
  // Stable, so sections with the same order number stay in the order they were registered.
  std::stable_sort(ordered.begin(), ordered.end(), [](auto& a, auto& b) { return a.order < b.order; });
  Context context(staging, verbose);
  for (const auto& section : ordered) {
    std::printf("\n== %s\n", section.title);
    context.beginSection();
    {
      // The inner block empties the scope before endSection, so that what is logged while
      // autoreleased objects go away still belongs to this section.
      kr::AutoreleaseScope scope;
      section.function(context);
    }
    context.endSection();
  }
  std::printf("\n%s: %zu sections, %d failures\n", context.failures() ? "Tour incomplete" : "Tour complete",
              ordered.size(), context.failures());
  return context.failures() ? 1 : 0;
}
