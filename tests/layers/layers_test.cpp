// The source folders are layers, each including only the folders below it:
// base, board, movegen, rules, eval, search, notation, book, engine,
// protocol, then main.cpp. This test
// reads every #include "..." line under src/ and fails on an include of a
// higher layer, of a folder that is not in the list, of a header that does
// not exist, and on a cycle among the topics (a header and its source count
// as one topic: engine.cpp including xboard.h, which includes engine.h, is a
// cycle).

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

const std::vector<std::string> Layers = {"base",   "board",    "movegen", "rules",  "eval",
                                         "search", "notation", "book",    "engine", "protocol"};

int layerOf(const std::string& folder) {
  const auto it = std::find(Layers.begin(), Layers.end(), folder);
  return it == Layers.end() ? -1 : static_cast<int>(it - Layers.begin());
}

struct Include {
  std::string from;  // path under src/
  std::string to;    // as written
  int line;
};

// Every quoted include under the source folder, in file order.
std::vector<Include> readIncludes(const fs::path& root) {
  std::vector<Include> includes;
  const std::regex quoted(R"(^\s*#\s*include\s*"([^"]+)\")");
  std::vector<fs::path> files;
  for (const auto& entry : fs::recursive_directory_iterator(root))
    if (entry.is_regular_file() && (entry.path().extension() == ".h" || entry.path().extension() == ".cpp"))
      files.push_back(entry.path());
  std::sort(files.begin(), files.end());
  for (const fs::path& file : files) {
    std::ifstream in(file);
    int number = 0;
    for (std::string line; std::getline(in, line);) {
      ++number;
      std::smatch m;
      if (std::regex_search(line, m, quoted))
        includes.push_back({fs::relative(file, root).generic_string(), m[1], number});
    }
  }
  return includes;
}

std::string folderOf(const std::string& path) {
  const auto slash = path.find('/');
  return slash == std::string::npos ? "" : path.substr(0, slash);
}

// The include graph among headers, for the cycle search.
bool findCycle(const std::map<std::string, std::set<std::string>>& graph, const std::string& node,
               std::map<std::string, int>& state, std::vector<std::string>& path) {
  state[node] = 1;
  path.push_back(node);
  const auto edges = graph.find(node);
  if (edges != graph.end())
    for (const std::string& next : edges->second) {
      if (state[next] == 1) {
        path.push_back(next);
        return true;
      }
      if (state[next] == 0 && findCycle(graph, next, state, path)) return true;
    }
  path.pop_back();
  state[node] = 2;
  return false;
}

TEST(Layers, EveryIncludePointsDownOrAcross) {
  const fs::path root = KAISLA_SOURCE_DIR "/src";
  const std::vector<Include> includes = readIncludes(root);
  ASSERT_GT(includes.size(), 50u) << "no sources found under " << root;
  for (const Include& include : includes) {
    const std::string where = include.from + ":" + std::to_string(include.line) + " includes " + include.to;
    const std::string fromFolder = folderOf(include.from), toFolder = folderOf(include.to);
    EXPECT_TRUE(fs::exists(root / include.to)) << where << ": no such header under src/";
    const int to = layerOf(toFolder);
    EXPECT_GE(to, 0) << where << ": \"" << toFolder << "\" is not a layer";
    if (fromFolder.empty()) continue;  // main.cpp stands above every layer
    const int from = layerOf(fromFolder);
    EXPECT_GE(from, 0) << include.from << ": \"" << fromFolder << "\" is not a layer";
    EXPECT_LE(to, from) << where << ": " << toFolder << " lies above " << fromFolder;
  }
}

std::string topicOf(const std::string& path) { return path.substr(0, path.rfind('.')); }

// The include graph among topics ("engine/engine" for engine.h and engine.cpp).
std::map<std::string, std::set<std::string>> topicGraph(const std::vector<Include>& includes) {
  std::map<std::string, std::set<std::string>> graph;
  for (const Include& include : includes) {
    const std::string from = topicOf(include.from), to = topicOf(include.to);
    if (from != to) graph[from].insert(to);
  }
  return graph;
}

TEST(Layers, TopicsIncludeNoCycle) {
  const fs::path root = KAISLA_SOURCE_DIR "/src";
  const auto graph = topicGraph(readIncludes(root));
  std::set<std::string> reported;
  for (const auto& [topic, edges] : graph) {
    std::map<std::string, int> state;
    std::vector<std::string> path;
    if (!findCycle(graph, topic, state, path)) continue;
    // The cycle alone, without the way that led to it.
    const auto start = std::find(path.begin(), path.end(), path.back());
    std::string cycle;
    for (auto step = start; step != path.end(); ++step) cycle += *step + (step + 1 != path.end() ? " -> " : "");
    if (reported.insert(*std::min_element(start, path.end() - 1)).second) ADD_FAILURE() << "include cycle: " << cycle;
  }
}

// The test itself: an upward include, and a cycle through a source, are found.
TEST(Layers, TheChecksSeeAnUpwardIncludeAndACycle) {
  const fs::path scratch = fs::temp_directory_path() / ("kaisla-layers-" + std::to_string(getpid()));
  fs::remove_all(scratch);
  fs::create_directories(scratch / "board");
  fs::create_directories(scratch / "engine");
  std::ofstream(scratch / "board" / "a.h") << "#include \"engine/b.h\"\n";
  std::ofstream(scratch / "engine" / "b.h") << "#include \"engine/c.h\"\n";
  std::ofstream(scratch / "engine" / "c.cpp") << "#include \"engine/b.h\"\n";
  const std::vector<Include> includes = readIncludes(scratch);
  ASSERT_EQ(includes.size(), 3u);
  EXPECT_GT(layerOf(folderOf(includes[0].to)), layerOf(folderOf(includes[0].from)));
  const auto graph = topicGraph(includes);
  std::map<std::string, int> state;
  std::vector<std::string> path;
  EXPECT_TRUE(findCycle(graph, "engine/b", state, path));
  fs::remove_all(scratch);
}

}  // namespace
