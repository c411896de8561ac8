/*
 * Works out file places from the environment and the program's own location. For a log it settles
 * the folder, creates it, prunes old logs and only then picks an unused name; the file itself is
 * not created here. An empty string stands for failure throughout, so callers must test for it
 * before using a path.
 */
#include "engine/files.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr const char* LogPrefix = "kaisla-";
constexpr const char* LogSuffix = ".log";

bool isRunLog(const std::string& name) {
  // The size test keeps the subtraction below from wrapping on short names. The 4 is the length of
  // LogSuffix and must change with it.
  return name.rfind(LogPrefix, 0) == 0 && name.size() > std::string(LogSuffix).size() &&
         name.compare(name.size() - 4, 4, LogSuffix) == 0;
}

// Removes the oldest run logs until `keep` remain (by time, then by name).
void pruneRunLogs(const fs::path& folder, int keep) {
  std::error_code error;
  std::vector<std::pair<fs::file_time_type, fs::path>> logs;
  for (const auto& entry : fs::directory_iterator(folder, error))
    if (entry.is_regular_file(error) && isRunLog(entry.path().filename().string()))
      logs.emplace_back(entry.last_write_time(error), entry.path());
  std::sort(logs.begin(), logs.end());
  // Adding `keep` on the left avoids an unsigned wrap when there are fewer logs than that. With 12
  // logs and keep 9, indexes 0 to 2 go, the oldest three.
  for (std::size_t i = 0; i + keep < logs.size(); ++i) fs::remove(logs[i].second, error);
}

}  // namespace

std::string stateFolder(const char* xdgStateHome, const char* home) {
  // The XDG rule: a relative path in the variable is to be ignored.
  if (xdgStateHome && xdgStateHome[0] == '/') return std::string(xdgStateHome) + "/kaisla";
  if (home && home[0] == '/') return std::string(home) + "/.local/state/kaisla";
  return "";
}

std::string newStateLogPath() {
  const std::string folder = stateFolder(std::getenv("XDG_STATE_HOME"), std::getenv("HOME"));
  if (folder.empty()) return "";
  std::error_code error;
  fs::create_directories(folder, error);
  if (error || !fs::is_directory(folder, error)) return "";
  // One fewer than the limit, leaving room for the log about to be named.
  pruneRunLogs(folder, KeptLogs - 1);
  // The time to the microsecond tells runs apart and sorts them in order.
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  std::tm local{};
  localtime_r(&now.tv_sec, &local);
  char stamp[40];
  const std::size_t length = std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
  std::snprintf(stamp + length, sizeof stamp - length, ".%06ld", now.tv_nsec / 1000);
  // The process id separates engines started within the same microsecond.
  const std::string stem = folder + "/" + LogPrefix + stamp + "-" + std::to_string(getpid());
  std::string path = stem + LogSuffix;
  for (int n = 2; fs::exists(path, error); ++n) path = stem + "-" + std::to_string(n) + LogSuffix;
  return path;
}

std::string installedBookPathFor(const std::string& programPath) {
  const fs::path program(programPath);
  const fs::path folder = program.parent_path();
  // /usr/games/kaisla leads to /usr/share/games/kaisla/book.txt, while /usr/bin/kaisla gives an
  // empty string.
  if (folder.filename() != "games") return "";
  return (folder.parent_path() / "share" / "games" / "kaisla" / "book.txt").string();
}

std::string installedBookPath() {
  std::error_code error;
  // Linux's link to the running executable, which depends on neither argv[0] nor the working
  // folder.
  const fs::path program = fs::read_symlink("/proc/self/exe", error);
  return error ? "" : installedBookPathFor(program.string());
}
