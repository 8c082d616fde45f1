/*
 * Finds a named section in an ELF image held in memory and splits NUL-ended key=value blocks.
 * FindElfSection checks the magic, byte order and class, picks that class's field layout, reads
 * the section table's position, entry size, count and name-table index, then walks the entries
 * comparing names. Every read is bounds-checked, so damaged bytes give nullopt or a skipped entry.
 */
#include "core/elf_section.h"

#include <cstdint>
#include <cstring>

namespace durnmark {

namespace {

// Reads a little-endian unsigned number of `size` bytes at `offset`, or
// nothing when it lies outside the bytes.
std::optional<std::uint64_t> ReadNumber(std::string_view bytes, std::uint64_t offset,
                                        unsigned size) {
  // Written as a subtraction so offset plus size cannot overflow; with 10 bytes, offset 8 and size
  // 4 fail, since only 2 remain.
  if (offset > bytes.size() || bytes.size() - offset < size) return std::nullopt;
  std::uint64_t value = 0;
  for (unsigned i = 0; i < size; ++i) {
    // Byte i is shifted up by i bytes, so bytes 0x34 0x12 read as 0x1234.
    value |= static_cast<std::uint64_t>(static_cast<unsigned char>(bytes[offset + i])) << (8 * i);
  }
  return value;
}

// Where the fields of the headers lie, by ELF class.
struct Layout {
  unsigned word;  // size of an address or offset
  std::uint64_t sectionTableOffsetAt, sectionEntrySizeAt, sectionCountAt, namesIndexAt;
  std::uint64_t nameAt, offsetAt, sizeAt;  // within one section header
};

constexpr Layout kElf32{4, 0x20, 0x2E, 0x30, 0x32, 0x00, 0x10, 0x14};
constexpr Layout kElf64{8, 0x28, 0x3A, 0x3C, 0x3E, 0x00, 0x18, 0x20};

struct Section {
  std::uint64_t name, offset, size;
};

std::optional<Section> SectionAt(std::string_view file, const Layout& l, std::uint64_t header) {
  const auto name = ReadNumber(file, header + l.nameAt, 4);
  const auto offset = ReadNumber(file, header + l.offsetAt, l.word);
  const auto size = ReadNumber(file, header + l.sizeAt, l.word);
  if (!name || !offset || !size) return std::nullopt;
  // The section's bytes must lie wholly inside the file, so the later substr calls stay in range.
  if (*offset > file.size() || file.size() - *offset < *size) return std::nullopt;
  return Section{*name, *offset, *size};
}

}  // namespace

std::optional<std::string_view> FindElfSection(std::string_view file, std::string_view name) {
  if (file.size() < 0x40 ||
      file.substr(0, 4) !=
          "\x7F"
          "ELF" ||
      file[5] != 1)
    return std::nullopt;
  const Layout& l = file[4] == 2 ? kElf64 : kElf32;
  // Only class 1 (32-bit) and class 2 (64-bit) are accepted; file[5] == 1 above demands little
  // endian.
  if (file[4] != 1 && file[4] != 2) return std::nullopt;
  const auto table = ReadNumber(file, l.sectionTableOffsetAt, l.word);
  const auto entrySize = ReadNumber(file, l.sectionEntrySizeAt, 2);
  const auto count = ReadNumber(file, l.sectionCountAt, 2);
  const auto namesIndex = ReadNumber(file, l.namesIndexAt, 2);
  if (!table || !entrySize || !count || !namesIndex || *namesIndex >= *count) return std::nullopt;
  const auto names = SectionAt(file, l, *table + *namesIndex * *entrySize);
  if (!names) return std::nullopt;
  const std::string_view nameTable = file.substr(names->offset, names->size);
  for (std::uint64_t i = 0; i < *count; ++i) {
    const auto section = SectionAt(file, l, *table + i * *entrySize);
    if (!section || section->name >= nameTable.size()) continue;
    const std::string_view rest = nameTable.substr(section->name);
    // The name runs to the first NUL, or to the end of the table when none follows.
    if (rest.substr(0, rest.find('\0')) == name) return file.substr(section->offset, section->size);
  }
  return std::nullopt;
}

std::map<std::string, std::string> ParseKeyValueBlock(std::string_view block) {
  std::map<std::string, std::string> values;
  while (!block.empty()) {
    const size_t end = block.find('\0');
    const std::string_view entry = block.substr(0, end);
    const size_t equals = entry.find('=');
    if (equals != std::string_view::npos) {
      values.emplace(std::string(entry.substr(0, equals)), std::string(entry.substr(equals + 1)));
    }
    // A last entry without a NUL still counts; on a duplicate key emplace keeps the first value.
    if (end == std::string_view::npos) break;
    block.remove_prefix(end + 1);
  }
  return values;
}

}  // namespace durnmark
