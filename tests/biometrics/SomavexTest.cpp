// The biometric-sensor manager's log list, and the attachment item that describes a log file.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

#include "base/KRString.h"
#include "biometrics/Somavex.h"
#include "diagnostics/GXAttachmentItem.h"
#include "runtime/Autorelease.h"
#include "runtime/RootMessages.h"

namespace {

// Each test works in its own new temporary folder, where it writes files before sending messages
// to the code under test. The log tests point the manager at that folder themselves, since SetUp
// only remembers the folder the manager had, and TearDown puts it back. The attachment tests reuse
// the folder but leave the manager's setting alone.
class LogFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "kr-somavex-XXXXXX").string();
    // mkdtemp replaces the X's in place, so the string must be writable and holds the real folder
    // name only after this call.
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    root = pattern;
    manager = kr::send(Somavex::classObject(), sel::manager);
    saved = manager->logFolder();
  }
  void TearDown() override {
    manager->setLogFolder(saved);
    std::error_code ignored;
    std::filesystem::remove_all(root, ignored);
  }
  // The stream is a temporary that closes at the end of its statement, so its flush can't
  // overwrite the time set next. An age of 30 dates the file half an hour back.
  void write(const std::string& name, int ageMinutes, const std::string& text = "line\n") {
    std::ofstream(root / name) << text;
    std::filesystem::last_write_time(root / name,
                                     std::filesystem::file_time_type::clock::now() - std::chrono::minutes(ageMinutes));
  }
  // The file names of the paths in `logs`.
  static std::vector<std::string> names(KRArray* logs) {
    // Keeps the order of `logs`, which the sorting test relies on; `logs` must not be null.
    std::vector<std::string> found;
    for (KRObject* path : *logs) found.push_back(std::filesystem::path(kr::objectCast<KRString>(path)->text()).filename());
    return found;
  }

  kr::AutoreleaseScope scope;
  std::filesystem::path root, saved;
  Somavex* manager = nullptr;
};

TEST_F(LogFolderTest, ListsTheLogFilesNewestFirstAndNothingElse) {
  write("b.log", 30);
  write("a.log", 10);
  write("c.log", 20);
  // Each write reads the clock anew, so the second of this pair is normally a moment newer, and it
  // is expected first.
  write("same-age-1.log", 40);
  write("same-age-2.log", 40);
  write("notes.txt", 0);
  // std::filesystem sees no extension in a name that is only ".log". At age 0 this file would head
  // the list if it were let in.
  write(".log", 0);
  std::filesystem::create_directories(root / "folder.log");
  manager->setLogFolder(root);
  KRArray* logs = kr::send(manager, sel::getLogs_withDetails_, SomavexSensorLogs, static_cast<KRObject*>(nullptr));
  ASSERT_NE(logs, nullptr);
  EXPECT_EQ(names(logs), (std::vector<std::string>{"a.log", "c.log", "b.log", "same-age-2.log", "same-age-1.log"}));
  EXPECT_EQ(kr::objectCast<KRString>(logs->firstObject())->text(), (root / "a.log").string());
}

TEST_F(LogFolderTest, AnEmptyFolderGivesAnEmptyListAMissingOneOrAnotherKindGivesNull) {
  manager->setLogFolder(root);
  KRArray* empty = kr::send(manager, sel::getLogs_withDetails_, SomavexSensorLogs, static_cast<KRObject*>(nullptr));
  ASSERT_NE(empty, nullptr);
  EXPECT_EQ(empty->count(), 0u);
  // The folder is still the valid, empty one, so the null here comes from the kind alone.
  EXPECT_EQ(kr::send(manager, sel::getLogs_withDetails_, int32_t{2}, static_cast<KRObject*>(nullptr)), nullptr);
  manager->setLogFolder(root / "missing");
  EXPECT_EQ(kr::send(manager, sel::getLogs_withDetails_, SomavexSensorLogs, static_cast<KRObject*>(nullptr)), nullptr);
  std::ofstream(root / "file") << "not a folder";
  manager->setLogFolder(root / "file");
  EXPECT_EQ(kr::send(manager, sel::getLogs_withDetails_, SomavexSensorLogs, static_cast<KRObject*>(nullptr)), nullptr);
}

struct ItemCase {
  const char* name;
  const char* file;      // made in the folder with `contents`, unless null
  const char* contents;
  const char* path;      // relative to the folder
  uint64_t size;
  const char* type;
};
// GoogleTest finds this overload by argument-dependent lookup and shows the case's name instead of
// its raw bytes.
void PrintTo(const ItemCase& value, std::ostream* out) { *out << value.name; }

// A missing file still gets its type from its extension, with size 0. For the folder, joining the
// empty path leaves a trailing separator, so the expected name is empty.
const ItemCase kItemCases[] = {
    {"Log", "sensor.log", "twelve bytes", "sensor.log", 12, "text/plain"},
    {"Json", "state.json", "{}", "state.json", 2, "application/json"},
    {"Unknown", "dump.bin", "abc", "dump.bin", 3, "application/octet-stream"},
    {"MissingFile", nullptr, nullptr, "gone.log", 0, "text/plain"},
    {"Folder", nullptr, nullptr, "", 0, "application/octet-stream"},
};

class AttachmentItemTest : public LogFolderTest, public ::testing::WithParamInterface<ItemCase> {};

TEST_P(AttachmentItemTest, DescribesTheFileAtThePath) {
  const ItemCase& test = GetParam();
  if (test.file) std::ofstream(root / test.file) << test.contents;
  std::string path = (root / test.path).string();
  GXAttachmentItem* item = kr::send(GXAttachmentItem::classObject(), sel::attachmentWithPath_, KRString::make(path).get());
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->path()->text(), path);
  EXPECT_EQ(item->name(), std::filesystem::path(path).filename().string());
  EXPECT_EQ(item->size(), test.size);
  EXPECT_EQ(item->type(), test.type);
}

INSTANTIATE_TEST_SUITE_P(GXAttachmentItem, AttachmentItemTest, ::testing::ValuesIn(kItemCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(GXAttachmentItem, ANullPathGivesNoItem) {
  kr::AutoreleaseScope scope;
  EXPECT_EQ(kr::send(GXAttachmentItem::classObject(), sel::attachmentWithPath_, static_cast<KRString*>(nullptr)),
            nullptr);
}

}  // namespace
