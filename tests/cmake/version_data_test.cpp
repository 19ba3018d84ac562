// The version data that kr_version_data() compiles into the samples, read back
// the way hosts and tools read it: by symbol name from a loaded library, and
// from the bytes and symbol tables of a program file.

#include <dlfcn.h>
#include <link.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

namespace {

using namespace std::string_view_literals;

// Holds a library open for the length of one test.
class LoadedLibrary {
public:
    explicit LoadedLibrary(const char* path) : handle_(dlopen(path, RTLD_NOW | RTLD_LOCAL))
    {
        if (!handle_)
            ADD_FAILURE() << "cannot load " << path << ": " << dlerror();
    }
    ~LoadedLibrary()
    {
        if (handle_)
            dlclose(handle_);
    }
    LoadedLibrary(const LoadedLibrary&) = delete;
    LoadedLibrary& operator=(const LoadedLibrary&) = delete;

    const void* symbol(const std::string& name) const
    {
        return handle_ ? dlsym(handle_, name.c_str()) : nullptr;
    }

private:
    void* handle_;
};

// The size that the symbol table records for the object at address.
std::size_t symbolSize(const void* address)
{
    Dl_info info {};
    void* entry = nullptr;
    if (!dladdr1(address, &info, &entry, RTLD_DL_SYMENT) || !entry)
        return 0;
    return static_cast<const ElfW(Sym)*>(entry)->st_size;
}

// nm's one-letter type of each symbol of a file ('R' read-only global, 'r'
// read-only local, ...), from its dynamic symbols only or from its full table.
std::map<std::string, char> symbolTypes(const std::string& path, bool dynamicOnly)
{
    // Demangled, since some compilers mangle the names of internal-linkage variables.
    std::string command = std::string(KR_NM) + (dynamicOnly ? " -D" : "") + " --demangle --defined-only '" + path + "' 2>&1";
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    std::map<std::string, char> types;
    if (!pipe) {
        ADD_FAILURE() << "cannot run " << command;
        return types;
    }
    char buffer[4096];
    while (std::fgets(buffer, sizeof buffer, pipe.get())) {
        std::istringstream line(buffer);
        std::string address, type, name;
        if (line >> address >> type >> name && type.size() == 1)
            types[name.substr(0, name.find('@'))] = type[0];
    }
    return types;
}

// The contents of each read-only data section of an ELF file: loaded, neither
// writable nor code. Debug sections are left out, since they may hold copies of
// constants that the compiler dropped from the program itself.
std::vector<std::string> readOnlyDataSections(const char* path)
{
    std::ifstream file(path, std::ios::binary);
    std::string bytes { std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>() };
    std::vector<std::string> sections;
    ElfW(Ehdr) header;
    if (bytes.size() < sizeof header) {
        ADD_FAILURE() << "cannot read the ELF header of " << path;
        return sections;
    }
    std::memcpy(&header, bytes.data(), sizeof header);
    for (std::size_t index = 0; index < header.e_shnum; ++index) {
        ElfW(Shdr) section;
        std::size_t offset = header.e_shoff + index * header.e_shentsize;
        if (offset + sizeof section > bytes.size())
            break;
        std::memcpy(&section, bytes.data() + offset, sizeof section);
        bool readOnlyData = section.sh_type == SHT_PROGBITS && (section.sh_flags & SHF_ALLOC)
            && !(section.sh_flags & (SHF_WRITE | SHF_EXECINSTR));
        if (readOnlyData && section.sh_offset + section.sh_size <= bytes.size())
            sections.push_back(bytes.substr(section.sh_offset, section.sh_size));
    }
    return sections;
}

// The what-string as the bytes that it must be: both blanks, the line feed and
// the terminating zero included.
constexpr auto libraryWhatString = "@(#)PROGRAM:com.example.SampleLibrary  PROJECT:SampleLibrary-300.3.74\n\0"sv;
constexpr auto programWhatString = "@(#)PROGRAM:com.example.SampleProgram  PROJECT:SampleProgram-7.4.2\n\0"sv;

TEST(ExportedVersionData, WhatStringIsFoundByNameWithExactBytesAndSize)
{
    LoadedLibrary library(KR_SAMPLE_LIBRARY);
    const void* string = library.symbol("com_example_SampleLibraryVersionString");
    ASSERT_NE(string, nullptr) << dlerror();

    EXPECT_EQ(std::string_view(static_cast<const char*>(string), libraryWhatString.size()), libraryWhatString);
    EXPECT_EQ(symbolSize(string), libraryWhatString.size());
}

TEST(ExportedVersionData, NumberIsFoundByNameAndStopsAtTheSecondComponent)
{
    LoadedLibrary library(KR_SAMPLE_LIBRARY);
    const void* number = library.symbol("com_example_SampleLibraryVersionNumber");
    ASSERT_NE(number, nullptr) << dlerror();

    EXPECT_EQ(*static_cast<const double*>(number), 300.3);
    EXPECT_EQ(symbolSize(number), sizeof(double));
}

TEST(ExportedVersionData, PairLiesInReadOnlyData)
{
    auto types = symbolTypes(KR_SAMPLE_LIBRARY, true);
    EXPECT_EQ(types["com_example_SampleLibraryVersionString"], 'R');
    EXPECT_EQ(types["com_example_SampleLibraryVersionNumber"], 'R');
}

TEST(UnexportedVersionData, WhatStringSitsInTheProgramsReadOnlyData)
{
    bool found = false;
    for (const std::string& section : readOnlyDataSections(KR_SAMPLE_PROGRAM))
        found = found || section.find(programWhatString) != std::string::npos;
    EXPECT_TRUE(found) << "no read-only data section of the program holds the bytes of \""
                       << programWhatString << "\"";
}

TEST(UnexportedVersionData, PairIsKeptAsLocalReadOnlyDataWithoutDynamicSymbol)
{
    auto all = symbolTypes(KR_SAMPLE_PROGRAM, false);
    EXPECT_EQ(all["com_example_SampleProgramVersionString"], 'r');
    EXPECT_EQ(all["com_example_SampleProgramVersionNumber"], 'r');

    for (const auto& [name, type] : symbolTypes(KR_SAMPLE_PROGRAM, true))
        EXPECT_EQ(name.find("Version"), std::string::npos) << "dynamic symbol " << name;
}

struct VersionRuleCase {
    const char* program; // with its dots already turned into underscores
    const char* projectVersion;
    double number;
};

void PrintTo(const VersionRuleCase& row, std::ostream* out) { *out << row.projectVersion; }

class VersionNumberRule : public testing::TestWithParam<VersionRuleCase> { };

TEST_P(VersionNumberRule, NumberIsTheVersionUpToItsSecondComponent)
{
    const VersionRuleCase& row = GetParam();
    LoadedLibrary library(KR_VERSION_RULE_SAMPLES);
    const void* number = library.symbol(std::string(row.program) + "VersionNumber");
    const void* string = library.symbol(std::string(row.program) + "VersionString");
    ASSERT_NE(number, nullptr) << dlerror();
    ASSERT_NE(string, nullptr) << dlerror();

    // The what-string names the version that the pair was made from.
    std::string versionEnding = "-" + std::string(row.projectVersion) + "\n";
    EXPECT_TRUE(std::string_view(static_cast<const char*>(string)).ends_with(versionEnding))
        << static_cast<const char*>(string);
    EXPECT_EQ(*static_cast<const double*>(number), row.number);
}

INSTANTIATE_TEST_SUITE_P(Versions, VersionNumberRule,
    testing::Values(
        VersionRuleCase { "VersionRule_ThreeComponents", "300.3.74", 300.3 },
        VersionRuleCase { "VersionRule_OneComponent", "15", 15.0 },
        VersionRuleCase { "VersionRule_TwoComponents", "1.2", 1.2 },
        VersionRuleCase { "VersionRule_ZeroMinor", "2.0.1", 2.0 },
        VersionRuleCase { "VersionRule_FourComponents", "1.2.3.4", 1.2 },
        VersionRuleCase { "VersionRule_ZeroMajor", "0.9", 0.9 }),
    [](const testing::TestParamInfo<VersionRuleCase>& info) {
        return std::string(info.param.program).substr("VersionRule_"sv.size());
    });

} // namespace
