/*
 * Reads the built program file and checks that FindElfSection finds the version section by its
 * exact name. It also checks that ParseKeyValueBlock splits that section's NUL-ended key=value
 * pairs. Damaged or foreign input, including a file cut short or header fields that point past its
 * end, must give no section.
 */
#include "core/elf_section.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace durnmark {
namespace {

std::string ProgramBytes() {
  // DURNMARK_EXE is the program's path, which the build passes to the test.
  std::ifstream file(DURNMARK_EXE, std::ios::binary);
  std::stringstream content;
  content << file.rdbuf();
  return content.str();
}

TEST(ElfSection, FindsTheVersionBlockOfTheProgramFile) {
  const std::string bytes = ProgramBytes();
  const auto block = FindElfSection(bytes, ".durnmark_version");
  ASSERT_TRUE(block.has_value());
  const auto values = ParseKeyValueBlock(*block);
  EXPECT_EQ(values.at("FileVersion"), "1.0.0.13");
  EXPECT_EQ(values.at("InternalName"), "Quarnel");
  EXPECT_EQ(values.at("Comments"), "Monitors the free diskspace");
  // A name that is only a prefix of the section's name does not match.
  EXPECT_EQ(FindElfSection(bytes, ".durnmark_versio"), std::nullopt);
  EXPECT_EQ(FindElfSection(bytes, ".no_such_section"), std::nullopt);
}

TEST(ElfSection, AnythingElseHasNoSection) {
  const std::string bytes = ProgramBytes();
  std::string wrongEndian = bytes;
  // Byte 5 of an ELF identification is the data encoding, and 2 marks a big-endian file.
  wrongEndian[5] = 2;
  for (const std::string& file :
       {std::string(),
        std::string("\x7F"
                    "ELF"),
        std::string(100, '\0'), std::string("#!/bin/sh\n"), bytes.substr(0, 64),
        bytes.substr(0, bytes.size() / 2), wrongEndian}) {
    EXPECT_EQ(FindElfSection(file, ".durnmark_version"), std::nullopt) << file.size();
  }
}

TEST(ElfSection, HeaderFieldsPointingOutsideTheFileAreSafe) {
  std::string bytes = ProgramBytes();
  // Damage the section table offset, entry size and names index in turn.
  for (size_t at : {0x28u, 0x3Au, 0x3Eu}) {
    std::string damaged = bytes;
    for (size_t i = 0; i < 2; ++i) damaged[at + i] = '\xFF';
    EXPECT_EQ(FindElfSection(damaged, ".durnmark_version"), std::nullopt) << at;
  }
}

TEST(KeyValueBlock, ReadsPairsEndedByNul) {
  using namespace std::string_literals;
  // Each entry splits at its first '=' only, so "x=y" stays the value. An entry without '=' is
  // dropped, and the last entry needs no closing NUL.
  const auto values = ParseKeyValueBlock("A=1\0B=x=y\0noequals\0C=\0D=last"s);
  EXPECT_EQ(values, (std::map<std::string, std::string>{
                        {"A", "1"}, {"B", "x=y"}, {"C", ""}, {"D", "last"}}));
}

}  // namespace
}  // namespace durnmark
