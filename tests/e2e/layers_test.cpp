// The layers as the build links them. The configure step writes the target
// graph (layers.txt: each library's and program's sources and the libraries
// it links); from it, an #include in src/ or tests/unit/ may reach only its
// own target and what that target links, so no file points up a layer, and
// a layer's test program links nothing above its layer. No file reaches
// itself through its includes either: a header and its .cpp are one piece,
// and the pieces include one another one way only.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace rovane::test {
namespace {

namespace fsys = std::filesystem;

struct Target {
  std::string type;
  std::set<fsys::path> sources;
  std::vector<std::string> links;
};
using Graph = std::map<std::string, Target>;

std::vector<std::string> SplitList(const std::string& text) {
  std::vector<std::string> items;
  std::stringstream in(text);
  for (std::string item; std::getline(in, item, ';');)
    if (!item.empty()) items.push_back(item);
  return items;
}

Graph ReadGraph() {
  std::ifstream in(std::string(ROVANE_BUILD_DIR) + "/layers.txt");
  EXPECT_TRUE(in) << "layers.txt is missing from the build tree";
  Graph graph;
  Target* at = nullptr;
  for (std::string line; std::getline(in, line);) {
    const std::size_t colon = line.find(':');
    if (colon == std::string::npos) continue;
    const std::string key = line.substr(0, colon);
    const std::string value = line.substr(std::min(line.size(), colon + 2));
    if (key == "target") at = &graph[value];
    if (at == nullptr) continue;
    if (key == "type") at->type = value;
    if (key == "links") at->links = SplitList(value);
    if (key == "sources")
      for (const std::string& s : SplitList(value))
        at->sources.insert(fsys::path(s).lexically_normal());
  }
  return graph;
}

// Every target of the graph that `name` links, directly or through others.
std::set<std::string> Reach(const Graph& graph, const std::string& name) {
  std::set<std::string> seen;
  std::vector<std::string> todo{name};
  while (!todo.empty()) {
    const auto it = graph.find(todo.back());
    todo.pop_back();
    if (it == graph.end()) continue;
    for (const std::string& l : it->second.links)
      if (graph.count(l) != 0 && seen.insert(l).second) todo.push_back(l);
  }
  return seen;
}

bool IsLibrary(const Target& t) { return t.type.find("LIBRARY") != std::string::npos; }

std::set<std::string> Compiling(const Graph& graph, const fsys::path& file) {
  std::set<std::string> owners;
  for (const auto& [name, t] : graph)
    if (t.sources.count(file) != 0) owners.insert(name);
  return owners;
}

// The targets a file belongs to: those compiling it; for a header, those
// compiling its .cpp, else the libraries (or, where there is none, the
// programs) compiling a file of its folder.
std::set<std::string> Owners(const Graph& graph, const fsys::path& file) {
  if (file.extension() != ".h") return Compiling(graph, file);
  std::set<std::string> owners = Compiling(graph, fsys::path(file).replace_extension(".cpp"));
  for (const bool libraries_only : {true, false}) {
    if (!owners.empty()) break;
    for (const auto& [name, t] : graph)
      for (const fsys::path& s : t.sources)
        if (s.parent_path() == file.parent_path() && (IsLibrary(t) || !libraries_only))
          owners.insert(name);
  }
  return owners;
}

std::vector<std::string> QuotedIncludes(const fsys::path& file) {
  std::ifstream in(file);
  std::vector<std::string> includes;
  for (std::string line; std::getline(in, line);) {
    const std::string mark = "#include \"";
    if (line.rfind(mark, 0) != 0) continue;
    const std::size_t end = line.find('"', mark.size());
    if (end != std::string::npos) includes.push_back(line.substr(mark.size(), end - mark.size()));
  }
  return includes;
}

const fsys::path& Top() {
  static const fsys::path top = fsys::path(ROVANE_SOURCE_DIR).lexically_normal();
  return top;
}

// The file an include names: beside the includer, or under src/ or tests/
// (a generated header, such as formats/version.h, counts as under src/).
fsys::path Resolve(const fsys::path& from, const std::string& include) {
  if (include.find('/') == std::string::npos) return from.parent_path() / include;
  for (const char* root : {"src", "tests"}) {
    const fsys::path p = (Top() / root / include).lexically_normal();
    if (fsys::exists(p)) return p;
  }
  return (Top() / "src" / include).lexically_normal();
}

// The .h and .cpp files of src/<dir> and tests/unit/<dir>.
std::vector<fsys::path> CheckedFiles() {
  std::vector<fsys::path> files;
  for (const fsys::path& root : {Top() / "src", Top() / "tests" / "unit"})
    for (const auto& dir : fsys::directory_iterator(root))
      if (dir.is_directory())
        for (const auto& e : fsys::directory_iterator(dir.path()))
          if (e.path().extension() == ".h" || e.path().extension() == ".cpp")
            files.push_back(e.path().lexically_normal());
  return files;
}

std::string Rel(const fsys::path& p) { return p.lexically_relative(Top()).string(); }

TEST(Layers, EveryIncludeReachesOnlyWhatItsTargetLinks) {
  const Graph graph = ReadGraph();
  ASSERT_GE(graph.size(), 10u);
  std::size_t checked = 0;
  for (const fsys::path& file : CheckedFiles()) {
    const std::set<std::string> owners = Owners(graph, file);
    EXPECT_FALSE(owners.empty()) << Rel(file) << " belongs to no target of the build";
    for (const std::string& include : QuotedIncludes(file)) {
      const fsys::path to = Resolve(file, include);
      const std::set<std::string> wanted = Owners(graph, to);
      for (const std::string& owner : owners) {
        std::set<std::string> allowed = Reach(graph, owner);
        allowed.insert(owner);
        bool reached = false;
        for (const std::string& w : wanted) reached = reached || allowed.count(w) != 0;
        EXPECT_TRUE(reached) << Rel(file) << " includes \"" << include << "\" of "
                             << (wanted.empty() ? std::string("no target") : *wanted.begin())
                             << ", which " << owner << " does not link";
        ++checked;
      }
    }
  }
  EXPECT_GE(checked, 500u);
}

// tests/unit/<layer>'s program links the libraries of src/ that
// rovane_<layer> reaches, and no other; and no library reaches itself.
TEST(Layers, ALayersTestsLinkNothingAboveIt) {
  const Graph graph = ReadGraph();
  std::set<std::string> gateway;  // the libraries of src/
  for (const auto& [name, t] : graph)
    for (const fsys::path& s : t.sources)
      if (IsLibrary(t) && Rel(s).rfind("src/", 0) == 0) gateway.insert(name);
  ASSERT_GE(gateway.size(), 9u);
  for (const std::string& name : gateway)
    EXPECT_EQ(Reach(graph, name).count(name), 0u) << name << " links itself through others";
  for (const auto& dir : fsys::directory_iterator(Top() / "tests" / "unit")) {
    const std::string layer = dir.path().filename().string();
    const std::string program = layer + "_tests";
    ASSERT_EQ(graph.count(program), 1u) << program << " is not in layers.txt";
    std::set<std::string> below = Reach(graph, "rovane_" + layer);
    below.insert("rovane_" + layer);
    for (const std::string& l : Reach(graph, program))
      EXPECT_TRUE(gateway.count(l) == 0 || below.count(l) != 0)
          << program << " links " << l << ", above rovane_" << layer;
  }
}

// A piece is a header with its .cpp; an edge goes from a piece to each
// piece whose header it includes.
using Pieces = std::map<fsys::path, std::set<fsys::path>>;

Pieces PiecesOfSrc() {
  Pieces pieces;
  for (const fsys::path& file : CheckedFiles()) {
    if (Rel(file).rfind("src/", 0) != 0) continue;
    const fsys::path piece = fsys::path(file).replace_extension();
    for (const std::string& include : QuotedIncludes(file)) {
      const fsys::path to = Resolve(file, include).replace_extension();
      if (to != piece) pieces[piece].insert(to);
    }
  }
  return pieces;
}

// The pieces that reach one another through their includes, in groups of
// more than one (strongly connected parts, by Tarjan's walk).
class Cycles {
 public:
  explicit Cycles(const Pieces& pieces) : pieces_(pieces) {
    for (const auto& [piece, _] : pieces_)
      if (index_.count(piece) == 0) Visit(piece);
  }
  const std::vector<std::vector<fsys::path>>& found() const { return found_; }

 private:
  void Visit(const fsys::path& at) {
    index_[at] = low_[at] = next_++;
    stack_.push_back(at);
    on_stack_.insert(at);
    if (const auto it = pieces_.find(at); it != pieces_.end()) {
      for (const fsys::path& to : it->second) {
        if (index_.count(to) == 0) {
          Visit(to);
          low_[at] = std::min(low_[at], low_[to]);
        } else if (on_stack_.count(to) != 0) {
          low_[at] = std::min(low_[at], index_[to]);
        }
      }
    }
    if (low_[at] != index_[at]) return;
    std::vector<fsys::path> group;
    do {
      group.push_back(stack_.back());
      on_stack_.erase(stack_.back());
      stack_.pop_back();
    } while (group.back() != at);
    if (group.size() > 1) found_.push_back(group);
  }

  const Pieces& pieces_;
  std::map<fsys::path, int> index_, low_;
  int next_ = 0;
  std::vector<fsys::path> stack_;
  std::set<fsys::path> on_stack_;
  std::vector<std::vector<fsys::path>> found_;
};

TEST(Layers, NoPieceOfSrcIncludesItselfThroughOthers) {
  const Pieces pieces = PiecesOfSrc();
  ASSERT_GE(pieces.size(), 50u);
  const Cycles cycles(pieces);
  for (const std::vector<fsys::path>& group : cycles.found()) {
    std::string shown;
    for (const fsys::path& p : group) shown += " " + Rel(p);
    ADD_FAILURE() << "these include one another:" << shown;
  }
}

}  // namespace
}  // namespace rovane::test
