// The tour: one program that loads every deliverable from the staging tree, drives each with
// sample requests and tells a newcomer what happened.
//
// Each deliverable's part of the tour is one file in sections/, which registers itself:
//
//   void showPasswordTour(kr::tour::Context& tour) { tour.say("..."); ... tour.fail("why"); }
//   KR_TOUR_SECTION(10, "Voice assistant: show password", showPasswordTour);
//
// Sections run in order of their number, on the main thread, each inside its own autorelease
// scope. A section that could not load or drive its deliverable calls fail(); the tour then
// exits non-zero after running the rest.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace kr::tour {

class Context {
 public:
  explicit Context(std::filesystem::path staging) : staging_(std::move(staging)) {}

  // Root of the staging tree: lib/, plugins/<host>/, extensions/, accessibility/, daemon/.
  const std::filesystem::path& staging() const { return staging_; }
  // One line of narration, indented under the section's title.
  void say(std::string_view line);
  // Something the tour could not do; the section may go on, the tour will exit non-zero.
  void fail(std::string_view reason);
  int failures() const { return failures_; }

 private:
  std::filesystem::path staging_;
  int failures_ = 0;
};

using SectionFunction = void (*)(Context&);

struct SectionRegistration {
  SectionRegistration(int order, const char* title, SectionFunction function);
};

}  // namespace kr::tour

#define KR_TOUR_SECTION(order, title, function) \
  static const ::kr::tour::SectionRegistration kr_tour_section_##function{order, title, &function}
