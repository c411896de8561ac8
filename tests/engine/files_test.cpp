/*
 * Checks where the engine keeps its files: the state folder derived from two environment values,
 * the installed book derived from the program's path, and the log file made for each run. The
 * first two are tested as plain functions of strings; the log test works on a real temporary
 * folder and changes XDG_STATE_HOME while it runs.
 */
#include "engine/files.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

TEST(Files, StateFolderFollowsXdgThenHome) {
  struct Case {
    const char* xdg;
    const char* home;
    std::string folder;
  };
  const Case cases[] = {
      {"/x/state", "/home/a", "/x/state/kaisla"},
      {nullptr, "/home/a", "/home/a/.local/state/kaisla"},
      {"", "/home/a", "/home/a/.local/state/kaisla"},
      {"relative/state", "/home/a", "/home/a/.local/state/kaisla"},  // to be ignored, says XDG
      {nullptr, nullptr, ""},
      {nullptr, "relative", ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(stateFolder(c.xdg, c.home), c.folder) << (c.xdg ? c.xdg : "-") << " " << (c.home ? c.home : "-");
}

TEST(Files, TheInstalledBookLiesBesideTheGamesFolder) {
  EXPECT_EQ(installedBookPathFor("/usr/games/kaisla"), "/usr/share/games/kaisla/book.txt");
  EXPECT_EQ(installedBookPathFor("/opt/k/games/kaisla"), "/opt/k/share/games/kaisla/book.txt");
  EXPECT_EQ(installedBookPathFor("/home/a/kaisla/build/kaisla"), "");
}

// Each run gets a log of its own, and the folder keeps the last few.
TEST(Files, RunLogsAreNewFilesAndTheOldestGo) {
  // The process id keeps test runs going on at the same time out of each other's folder.
  const fs::path folder = fs::temp_directory_path() / ("kaisla-files-" + std::to_string(getpid()));
  fs::remove_all(folder);
  const char* saved = std::getenv("XDG_STATE_HOME");
  // The text is copied because setenv may invalidate the pointer from getenv; afterwards that
  // pointer only tells whether the variable was set.
  const std::string savedValue = saved ? saved : "";
  setenv("XDG_STATE_HOME", folder.c_str(), 1);
  for (int run = 0; run < KeptLogs + 3; ++run) {
    const std::string path = newStateLogPath();
    ASSERT_FALSE(path.empty());
    ASSERT_FALSE(fs::exists(path)) << path << " is the log of an earlier run";
    // newStateLogPath only names the file. Creating it here is what makes the next call choose
    // another name.
    std::ofstream(path) << run << "\n";
  }
  std::ofstream(folder / "kaisla" / "notes.txt") << "not a log\n";
  // This call prunes without a file being added after it, so KeptLogs - 1 logs remain. If KeptLogs
  // were 10, runs 0 to 12 would be written and 4 to 12 kept.
  newStateLogPath();
  std::vector<int> runs;
  for (const auto& entry : fs::directory_iterator(folder / "kaisla")) {
    if (entry.path().extension() != ".log") continue;
    std::ifstream in(entry.path());
    int run = -1;
    in >> run;
    runs.push_back(run);
  }
  // Directory iteration has no defined order.
  std::sort(runs.begin(), runs.end());
  std::vector<int> last;
  for (int run = 4; run < KeptLogs + 3; ++run) last.push_back(run);
  EXPECT_EQ(runs, last) << "the last runs' logs, and room for the run about to begin";
  EXPECT_TRUE(fs::exists(folder / "kaisla" / "notes.txt"));
  if (saved)
    setenv("XDG_STATE_HOME", savedValue.c_str(), 1);
  else
    unsetenv("XDG_STATE_HOME");
  fs::remove_all(folder);
}

}  // namespace
