// Reads the section that kr_embed_property_list (cmake/KRBundle.cmake) puts into a file.
// Only the section headers are read, never the program's code: a program's identity is
// available without running it.
#include <elf.h>

#include <cstring>
#include <string>
#include <vector>

#include "base/EmbeddedPropertyList.h"
#include "base/FileContents.h"

namespace kr {

namespace {

constexpr std::string_view kSectionName = "kr_property_list";
constexpr std::size_t kLargestFile = std::size_t{1} << 30;

Failure fail(std::string_view file, std::string_view reason) { return Failure{std::string(file), std::string(reason)}; }

template <class T>
bool readAt(const std::string& bytes, uint64_t offset, T& value) {
  if (offset > bytes.size() || bytes.size() - offset < sizeof(T)) return false;
  std::memcpy(&value, bytes.data() + offset, sizeof(T));
  return true;
}

}  // namespace

Result<std::string> readEmbeddedPropertyList(std::string_view file) {
  Result<std::string> read = readFile(file, kLargestFile);
  if (!read) return read.error();
  const std::string& bytes = *read;

  Elf64_Ehdr header;
  if (!readAt(bytes, 0, header) || std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 ||
      header.e_ident[EI_CLASS] != ELFCLASS64 || header.e_ident[EI_DATA] != ELFDATA2LSB)
    return fail(file, "is not a 64-bit little-endian ELF file");
  if (header.e_shentsize != sizeof(Elf64_Shdr)) return fail(file, "has section headers of an unknown size");

  // Files with very many sections keep the real counts in the first section header.
  Elf64_Shdr first;
  uint64_t count = header.e_shnum;
  uint64_t namesIndex = header.e_shstrndx;
  if (header.e_shoff != 0 && (count == 0 || namesIndex == SHN_XINDEX)) {
    if (!readAt(bytes, header.e_shoff, first)) return fail(file, "has a damaged section table");
    if (count == 0) count = first.sh_size;
    if (namesIndex == SHN_XINDEX) namesIndex = first.sh_link;
  }
  auto sectionAt = [&](uint64_t index, Elf64_Shdr& section) {
    return index < count && readAt(bytes, header.e_shoff + index * sizeof(Elf64_Shdr), section);
  };
  Elf64_Shdr names;
  if (!sectionAt(namesIndex, names) || names.sh_offset > bytes.size() ||
      names.sh_size > bytes.size() - names.sh_offset)
    return fail(file, "has a damaged section table");

  for (uint64_t index = 0; index < count; ++index) {
    Elf64_Shdr section;
    if (!sectionAt(index, section)) return fail(file, "has a damaged section table");
    if (section.sh_name >= names.sh_size) continue;
    const char* name = bytes.data() + names.sh_offset + section.sh_name;
    std::size_t room = names.sh_size - section.sh_name;
    if (strnlen(name, room) != kSectionName.size() || kSectionName != std::string_view(name, kSectionName.size()))
      continue;
    if (section.sh_type == SHT_NOBITS || section.sh_offset > bytes.size() ||
        section.sh_size > bytes.size() - section.sh_offset)
      return fail(file, "has a damaged property list section");
    return std::string(bytes.data() + section.sh_offset, section.sh_size);
  }
  return fail(file, "holds no embedded property list");
}

}  // namespace kr
