// The control panel's checks of a tile bundle's host entries, and the decoded trace points it prints.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "hosts/controlpanel/ControlPanelHost.h"

namespace {

// `entries` is the JSON text of the host entries, and `taken` says whether the check must accept
// them.
struct EntriesCase {
  const char* name;
  const char* entries;
  bool taken;
};
void PrintTo(const EntriesCase& row, std::ostream* out) { *out << row.name; }

class TileEntries : public testing::TestWithParam<EntriesCase> {};

TEST_P(TileEntries, AreTakenOnlyWithAnApplicationThatIsText) {
  kr::Result<void> taken = kr::controlpanel::tileChecks().entries(nlohmann::json::parse(GetParam().entries));
  if (GetParam().taken) {
    EXPECT_TRUE(taken) << taken.error().message();
  } else {
    // Stops the test if the entries were accepted, because there would be no error to read on the
    // next line.
    ASSERT_FALSE(taken);
    EXPECT_EQ(taken.error().message(), "property list entry \"host.applicationIdentifier\" must name the app that the tile opens");
  }
}

// Leaving the identifier out is allowed; once present it must be a string that isn't empty. The
// three refused rows share one message.
INSTANTIATE_TEST_SUITE_P(
    Entries, TileEntries,
    testing::Values(EntriesCase{"NoEntries", "{}", true},
                    EntriesCase{"AnApplication", R"({"applicationIdentifier": "com.quorvane.camera"})", true},
                    EntriesCase{"ANumber", R"({"applicationIdentifier": 7})", false},
                    EntriesCase{"AnEmptyName", R"({"applicationIdentifier": ""})", false},
                    EntriesCase{"AList", R"({"applicationIdentifier": ["com.quorvane.camera"]})", false}),
    [](const auto& info) { return std::string(info.param.name); });

// The top byte is the class and the next the subclass; in the rest, the low two bits tell a moment
// (0), a start (1) or an end (2), and the bits above them are the event code. So 0x0024 is 9 * 4 +
// 0, 0x0029 is 10 * 4 + 1 and 0x000A is 2 * 4 + 2.
TEST(TracePointDescription, NamesEachFieldOfTheCode) {
  const uint64_t zero[4] = {0, 0, 0, 0};
  EXPECT_EQ(kr::controlpanel::describeTracePoint(0x2B900024, zero),
            "trace point 0x2B900024: class 0x2B, subclass 0x90, event code 9, a single moment; arguments 0 0 0 0");
  // UINT64_MAX shows that arguments are printed as unsigned; as a signed number it would appear as
  // -1.
  const uint64_t some[4] = {1, 2, 3, UINT64_MAX};
  EXPECT_EQ(kr::controlpanel::describeTracePoint(0x2B900029, some),
            "trace point 0x2B900029: class 0x2B, subclass 0x90, event code 10, the start of an interval; arguments 1 "
            "2 3 18446744073709551615");
  EXPECT_EQ(kr::controlpanel::describeTracePoint(0x0000000A, zero),
            "trace point 0x0000000A: class 0x00, subclass 0x00, event code 2, the end of an interval; arguments 0 0 0 0");
}

}  // namespace
