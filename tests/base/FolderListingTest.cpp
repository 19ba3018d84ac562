// Listing a folder: every name but "." and "..", in byte order, however many reads it takes,
// and the system's reason when the folder cannot be listed.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "base/FolderListing.h"

namespace {

class FolderListing : public testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = testing::TempDir();
    if (pattern.ends_with('/')) pattern.pop_back();
    pattern += "/folder-listing-XXXXXX";
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    folder_ = pattern;
  }
  void TearDown() override { std::filesystem::remove_all(folder_); }

  void makeFile(const std::string& name) {
    int descriptor = ::open((folder_ + "/" + name).c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0644);
    ASSERT_GE(descriptor, 0) << name;
    ::close(descriptor);
  }

  std::string folder_;
};

TEST_F(FolderListing, GivesEveryNameButTheFolderAndItsParentInByteOrder) {
  makeFile("b.bundle");
  makeFile("B");
  makeFile(".hidden");
  ASSERT_EQ(::mkdir((folder_ + "/a.bundle").c_str(), 0755), 0);
  ASSERT_EQ(::symlink("nowhere", (folder_ + "/link").c_str()), 0);
  kr::Result<std::vector<std::string>> names = kr::listFolder(folder_);
  ASSERT_TRUE(names) << names.error().message();
  EXPECT_EQ(*names, (std::vector<std::string>{".hidden", "B", "a.bundle", "b.bundle", "link"}));
}

TEST_F(FolderListing, ListsAFolderTooLargeForOneRead) {
  std::vector<std::string> expected;
  for (int i = 0; i < 300; ++i) {
    std::string name = std::to_string(1000 + i) + std::string(100, 'x');
    makeFile(name);
    expected.push_back(name);
  }
  kr::Result<std::vector<std::string>> names = kr::listFolder(folder_);
  ASSERT_TRUE(names) << names.error().message();
  EXPECT_EQ(*names, expected);
}

TEST_F(FolderListing, AnEmptyFolderHoldsNoNames) {
  kr::Result<std::vector<std::string>> names = kr::listFolder(folder_);
  ASSERT_TRUE(names) << names.error().message();
  EXPECT_TRUE(names->empty());
}

TEST_F(FolderListing, SaysWhyAFolderCannotBeListed) {
  makeFile("plain");
  struct Case {
    std::string path;
    int error;
    const char* reason;
  };
  for (const Case& c : {Case{folder_ + "/missing", ENOENT, "No such file or directory"},
                        Case{folder_ + "/plain", ENOTDIR, "Not a directory"},
                        Case{"", ENOENT, "No such file or directory"}}) {
    kr::Result<std::vector<std::string>> names = kr::listFolder(c.path);
    ASSERT_FALSE(names) << c.path;
    EXPECT_EQ(names.error().subject, c.path);
    EXPECT_EQ(names.error().reason, c.reason);
    EXPECT_EQ(names.error().systemError, c.error);
  }
}

}  // namespace
