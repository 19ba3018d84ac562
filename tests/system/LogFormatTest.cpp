// How the system log renders a format and its arguments, private values included.
#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "base/KRString.h"
#include "runtime/Autorelease.h"
#include "runtime/ClassDefinition.h"
#include "runtime/RootMessages.h"
#include "system/Log.h"
#include "system/LogSettings.h"

namespace {

// One call to the renderer: a format, its arguments in order, whether private values may be shown,
// and the exact text expected.
struct RenderCase {
  const char* name;
  const char* format;
  std::vector<kr::LogArgument> arguments;
  bool privateShown;
  const char* expected;
};
// Names the case in test output.
void PrintTo(const RenderCase& c, std::ostream* out) { *out << c.name; }

class LogRendering : public ::testing::TestWithParam<RenderCase> {
 protected:
  // The private data switch belongs to the process and not to the test, so it is reset for
  // whatever runs next.
  void TearDown() override { kr::resetLogSettings(); }
};

TEST_P(LogRendering, RendersPlaceholdersWithPrivacyAndMarksFaultyCalls) {
  const RenderCase& c = GetParam();
  // Set before rendering, since the switch is not passed to logRender.
  kr::setLogPrivateDataShown(c.privateShown);
  kr::AutoreleaseScope scope;
  EXPECT_EQ(kr::logRender(c.format, c.arguments.data(), c.arguments.size()), c.expected);
}

// The object argument that the cases share, a constant string.
KRString* hello() { return KR_STR("hello"); }

// Objects and C strings are hidden unless marked public, numbers are shown unless marked private,
// and the switch shows even values marked private. A fault is written in place and does not stop
// the rest: two placeholders with one argument give "hello and <missing>". Arguments left over are
// counted at the end, so "%d" with 1, 2 and 3 gives "1 <2 unused arguments>". A mismatched type is
// marked rather than converted.
INSTANTIATE_TEST_SUITE_P(
    Formats, LogRendering,
    ::testing::Values(
        RenderCase{"PlainText", "horoland starting...", {}, false, "horoland starting..."},
        RenderCase{"ObjectIsPrivateByDefault", "info %@", {hello()}, false, "info <private>"},
        RenderCase{"PublicObjectIsShown", "info %{public}@", {hello()}, false, "info hello"},
        RenderCase{"PrivateObjectShownWhenSettingsAllow", "info %@", {hello()}, true, "info hello"},
        RenderCase{"MarkedPrivateShownWhenSettingsAllow", "%{private}@", {hello()}, true, "hello"},
        RenderCase{"NullObject", "%{public}@", {nullptr}, false, "(null)"},
        RenderCase{"CStringIsPrivateByDefault", "%s", {"secret"}, false, "<private>"},
        RenderCase{"PublicCString", "%{public}s", {"text"}, false, "text"},
        RenderCase{"NumberIsPublicByDefault", "%d items", {42}, false, "42 items"},
        RenderCase{"NumberMarkedPrivate", "%{private}d", {42}, false, "<private>"},
        RenderCase{"NegativeLong", "%ld", {-7L}, false, "-7"},
        RenderCase{"LargestUnsigned", "%llu", {UINT64_MAX}, false, "18446744073709551615"},
        RenderCase{"Hexadecimal", "%x/%X", {255, 255}, false, "ff/FF"},
        RenderCase{"Floating", "%f %g", {1.5, 0.25}, false, "1.500000 0.25"},
        RenderCase{"PercentSign", "100%%", {}, false, "100%"},
        RenderCase{"MissingArgument", "%{public}@ and %{public}@", {hello()}, false, "hello and <missing>"},
        RenderCase{"MismatchedArgument", "%d", {hello()}, false, "<mismatched>"},
        RenderCase{"UnusedArguments", "%d", {1, 2, 3}, false, "1 <2 unused arguments>"},
        RenderCase{"UnknownPlaceholder", "%q", {}, false, "<bad placeholder %q>"},
        RenderCase{"PercentAtTheEnd", "50%", {}, false, "50<bad placeholder %>"}),
    [](const auto& info) { return std::string(info.param.name); });


// Has no text of its own; what the log writes for it comes from the description method registered
// below.
class LogFormatProbe : public KRObject {
  KR_OBJECT(LogFormatProbe);
};
// A free function can serve as an instance method, with the receiver as its first parameter. The
// string is autoreleased, so the caller gets no hold to release but needs a scope around the call.
KRString* describeProbe(LogFormatProbe*) { return kr::autorelease(KRString::make("a probe's own description")); }
KR_CLASS(LogFormatProbe, KRObject, kr::instanceMethod<&describeProbe>(sel::description))

TEST(LogRenderingObjects, AnObjectIsWrittenAsItsDescription) {
  // Takes the string that describeProbe autoreleases, and keeps it until the test ends.
  kr::AutoreleaseScope scope;
  kr::Strong<LogFormatProbe> probe = kr::create<LogFormatProbe>();
  // Built from a borrowed pointer; probe keeps the object alive until the rendering is done.
  kr::LogArgument argument(probe.get());
  // Marked public because an object would otherwise come out as "<private>" and its description
  // would not be seen.
  EXPECT_EQ(kr::logRender("saw %{public}@", &argument, 1), "saw a probe's own description");
}

}  // namespace
