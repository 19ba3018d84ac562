// The tour: one program that loads every deliverable from the staging tree, drives each with
// sample requests and tells a newcomer what happened, as one story.
//
// Adding a section: one file in sections/ (it is picked up by the build on its own), holding a
// function that narrates through the Context and one registration line:
//
//   void cardTour(kr::tour::Context& tour) {
//     tour.say("The card host loads the bundles in " + folder.string() + ".");   // plain sentences
//     tour.say("  " + what + " answers " + kr::describe(result));                 // details, 2 more spaces
//     tour.say("it was made by " + tour.firstMention("card #", "card #" + id,
//                                                    "the number the host gave that card"));
//     if (!worked) tour.fail("the card host refused " + name);                    // the tour exits 1
//   }
//   KR_TOUR_SECTION(50, "Cards: the suggestion relay", cardTour);
//
// - Numbers order the sections: 10 voice assistant, 20 notification extension, 30 accessibility,
//   40 daemon; take a free number near the section yours belongs beside.
// - Say everything through say() and fail(), never printf: they indent under the section's title
//   and escape outside text (names, paths, values from a channel) through kr::printable.
// - Do not print what the hosts log: whatever the section's hosts and programs write to standard
//   error (the system log's lines among them, child processes included) is collected, and shown
//   indented in its place only with `kr-tour --verbose`, or when the section failed.
// - A label a newcomer cannot read ("report view controller #5", "<private>") is explained where
//   it first appears, through firstMention().
// Sections run in order of their number, on the main thread, each inside its own autorelease
// scope. A section that could not load or drive its deliverable calls fail(); the tour then
// exits non-zero after running the rest.
#pragma once

#include <filesystem>
#include <set>
#include <string>
#include <string_view>

namespace kr::tour {

class Context {
 public:
  Context(std::filesystem::path staging, bool verbose) : staging_(std::move(staging)), verbose_(verbose) {}

  // Root of the staging tree: lib/, plugins/<host>/, extensions/, accessibility/, daemon/.
  const std::filesystem::path& staging() const { return staging_; }
  // One line of narration, indented under the section's title.
  void say(std::string_view line);
  // Something the tour could not do; the section may go on, the tour will exit non-zero.
  void fail(std::string_view reason);
  int failures() const { return failures_; }

  // `text` followed by " (explanation)" the first time a label of kind `kind` is mentioned in
  // the tour, and `text` alone after that.
  std::string firstMention(std::string_view kind, std::string_view text, std::string_view explanation);

  // Used by the tour's main: collect what is written to standard error while a section runs.
  void beginSection();
  void endSection();

 private:
  void showHostLog(bool all);

  std::filesystem::path staging_;
  bool verbose_;
  int failures_ = 0;
  std::set<std::string, std::less<>> mentioned_;
  int hostLog_ = -1;             // the file that standard error is sent to while a section runs
  int savedStandardError_ = -1;  // standard error as it was before the section
  long hostLogShown_ = 0;        // bytes of hostLog_ already shown
  std::string hostLogText_;      // what was read from hostLog_, complete lines not yet shown
  int hostLogLines_ = 0;
  int failuresAtSectionStart_ = 0;
};

using SectionFunction = void (*)(Context&);

struct SectionRegistration {
  SectionRegistration(int order, const char* title, SectionFunction function);
};

}  // namespace kr::tour

#define KR_TOUR_SECTION(order, title, function) \
  static const ::kr::tour::SectionRegistration kr_tour_section_##function{order, title, &function}
