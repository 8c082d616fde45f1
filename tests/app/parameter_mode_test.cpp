// Any command-line parameter: nothing at all happens.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "tests/app/program_folder.h"

namespace durnmark {
namespace {

using testing::ProgramFolder;

TEST_F(ProgramFolder, AnyParameterDoesNothingAndExitsZero) {
  // A settings file asking for an unattended check, made a named pipe: a
  // program that so much as opens it blocks until the time limit.
  ASSERT_EQ(mkfifo((app + "Durnmark.ini").c_str(), 0600), 0);
  const auto before = Snapshot(root);
  for (const std::vector<std::string>& args : {std::vector<std::string>{"/?"},
                                               {"-h"},
                                               {"--help"},
                                               {"x", "y", "z"},
                                               {"", "/run"},
                                               {" "},
                                               {"Autorun=1"}}) {
    const auto result = Run(args);
    EXPECT_FALSE(result.timedOut) << args.back();
    EXPECT_EQ(result.exitCode, 0) << args.back();
    EXPECT_EQ(result.out, "") << args.back();
    EXPECT_EQ(result.err, "") << args.back();
  }
  EXPECT_EQ(Snapshot(root), before) << "a file was written";
}

TEST_F(ProgramFolder, AnEmptyArgumentIsNoParameter) {
  PutSettings("[General]\nUNCPathToMonitor=" + app + "\nSettingsFilePath=" + app +
              "\n[Options]\nAutorun=1\n");
  const auto withEmpty = Run({""});
  EXPECT_EQ(withEmpty.exitCode, 0);
  EXPECT_TRUE(std::filesystem::exists(app + "Durnmark.log")) << "the check ran";
}

}  // namespace
}  // namespace durnmark
