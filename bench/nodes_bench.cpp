// Node tree figures: reading a 100 MB markup file of a million elements
// against pugixml and libxml2, saving the tree against pugixml's indented
// save, and hostile inputs against plain input of the same size. A
// generated document of about 100 MB shaped like real ones (deep and wide,
// many attributes, long texts) is read against pugixml's load_buffer, once
// with the freeing of the tree outside the timing and once inside, on both
// sides; the heap peak of each reading, counted over every block of malloc
// and its relatives, is reported per input byte. Each repetition of a
// reading figure begins with one untimed reading of the same side, so that
// the order in which the two sides run does not change their times.
#include <benchmark/benchmark.h>
#include <libxml/parser.h>
#include <libxml/tree.h>
#include <malloc.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <memory>
#include <pugixml.hpp>
#include <random>
#include <sstream>
#include <string>

#include "karvel/nodes/PlainNode.h"
#include "karvel/nodes/RootPlainNode.h"

// Heap use of the whole process while a figure counts it: every block of
// malloc and its relatives, whoever asks for it (the library, pugixml, the
// standard library's operator new).
namespace heap {
bool counting = false;
std::size_t now = 0;
std::size_t peak = 0;
void Note(void* p) {
  if (!counting || !p) return;
  now += malloc_usable_size(p);
  peak = std::max(peak, now);
}
void Forget(void* p) {
  if (!counting || !p) return;
  now -= std::min(now, malloc_usable_size(p));
}
// The peak above the heap in use when it starts, of `work`.
template <class Work>
std::size_t Peak(Work work) {
  now = peak = 0;
  counting = true;
  work();
  counting = false;
  return peak;
}
}  // namespace heap

extern "C" {
void* __libc_malloc(std::size_t n);
void* __libc_calloc(std::size_t n, std::size_t size);
void* __libc_realloc(void* p, std::size_t n);
void* __libc_memalign(std::size_t align, std::size_t n);
void __libc_free(void* p);

void* malloc(std::size_t n) {
  void* p = __libc_malloc(n);
  heap::Note(p);
  return p;
}
void* calloc(std::size_t n, std::size_t size) {
  void* p = __libc_calloc(n, size);
  heap::Note(p);
  return p;
}
void* realloc(void* p, std::size_t n) {
  heap::Forget(p);
  void* q = __libc_realloc(p, n);
  heap::Note(q ? q : p);
  return q;
}
void* memalign(std::size_t align, std::size_t n) {
  void* p = __libc_memalign(align, n);
  heap::Note(p);
  return p;
}
void* aligned_alloc(std::size_t align, std::size_t n) { return memalign(align, n); }
int posix_memalign(void** out, std::size_t align, std::size_t n) {
  void* p = memalign(align, n);
  if (!p) return ENOMEM;
  *out = p;
  return 0;
}
void free(void* p) {
  heap::Forget(p);
  __libc_free(p);
}
}

namespace {
using karvel::CTxt;
using karvel::PlainNode;
using karvel::RootPlainNode;
namespace fs = std::filesystem;

// Times reading and saving of a large node tree against pugixml and libxml2, and the reading of
// awkward inputs against ordinary ones. Tree builds a million elements once, Markup saves them to
// a file and reads that back, and the loading benchmarks of all three libraries parse this one
// text. The hostile pairs differ: both sides run RootPlainNode through LoadKarvel, and the peer
// gets ordinary markup of matching size. Large data sits in function-level statics, built on first
// use outside the timed loops.
constexpr int kElements = 1'000'000;
constexpr std::size_t kHostileBytes = 6'000'000;

// Files go to memory-backed storage where there is one, so that both sides
// of the save figure pay for writing, not for the disk.
// The folder is removed when the program ends.
struct BenchFolder {
  BenchFolder() {
    const fs::path base = fs::exists("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
    path = base / ("karvel-nodes-bench-" + std::to_string(std::random_device{}()));
    fs::create_directories(path);
  }
  ~BenchFolder() {
    std::error_code ec;
    // The error_code form keeps a failed removal from throwing out of the destructor.
    fs::remove_all(path, ec);
  }
  fs::path path;
};
fs::path Folder() {
  static const BenchFolder folder;
  return folder.path;
}

// A top node with a million children, each with two attributes and a line of content.
std::unique_ptr<RootPlainNode> MakeTree() {
  auto t = std::make_unique<RootPlainNode>();
  t->m_RootNode.SetRootPlain(t.get());
  PlainNode* top = t->m_RootNode.AddNode();
  top->SetTag("list");
  top->AddAttr("count", std::to_string(kElements).c_str());
  for (int i = 0; i < kElements; ++i) {
    PlainNode* item = top->AddNode();
    item->SetTag("item");
    const std::string n = std::to_string(i);
    item->AddAttr("id", n.c_str());
    item->AddAttr("name", ("element & " + n).c_str());
    item->SetContent(("content of element " + n + " with some words <to escape> and a tail").c_str());
  }
  return t;
}

// The tree of the save figure, made in the programs that run it only.
PlainNode* Top() {
  static const std::unique_ptr<RootPlainNode> tree = MakeTree();
  return tree->GetNode(1);
}

// The saved tree. The tree it is saved from goes at once: a million nodes
// left on the heap would change the heap both readers work in.
const std::string& Markup() {
  static const std::string text = [] {
    const std::string path = (Folder() / "big.xml").string();
    CTxt msg;
    PlainNode::SaveXML(path.c_str(), msg, MakeTree()->GetNode(1), 0, nullptr);
    std::ifstream in(path, std::ios::binary);
    std::ostringstream all;
    all << in.rdbuf();
    std::string saved = all.str();
    // The tree it was saved from is gone: its room goes back to the system,
    // so that the first reading, of either side, finds the heap as the
    // later ones do instead of merging the freed blocks.
    malloc_trim(0);
    return saved;
  }();
  return text;
}

void SetBytes(benchmark::State& state, std::size_t bytes) {
  // Both factors are made signed 64-bit before multiplying, so the product cannot wrap at 32 bits.
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(bytes));
}

// Reads `text` `state.iterations()` times; the tree is freed inside the
// timing with `timedFree`. Every repetition first reads and frees once,
// untimed: the heap a side's timed readings meet is the one its own reading
// left, not the one of the side that happened to run before.
template <class Read>
void ReadEach(benchmark::State& state, const std::string& text, bool timedFree, Read read) {
  read(text).reset();
  for (auto _ : state) {
    auto done = read(text);
    if (!timedFree) state.PauseTiming();
    done.reset();
    if (!timedFree) state.ResumeTiming();
  }
  SetBytes(state, text.size());
}

std::unique_ptr<RootPlainNode> KarvelRead(const std::string& text) {
  auto tree = std::make_unique<RootPlainNode>();
  CTxt msg;
  benchmark::DoNotOptimize(tree->LoadHTM(text.c_str(), msg));
  return tree;
}
std::unique_ptr<pugi::xml_document> PugiRead(const std::string& text) {
  auto doc = std::make_unique<pugi::xml_document>();
  benchmark::DoNotOptimize(doc->load_buffer(text.data(), text.size()));
  return doc;
}
std::unique_ptr<xmlDoc, void (*)(xmlDoc*)> Libxml2Read(const std::string& text) {
  xmlDoc* doc = xmlReadMemory(text.data(), static_cast<int>(text.size()), "big.xml", nullptr, XML_PARSE_HUGE);
  benchmark::DoNotOptimize(doc);
  return {doc, xmlFreeDoc};
}

void LoadKarvel(benchmark::State& state, const std::string& text) { ReadEach(state, text, false, KarvelRead); }

void BM_Load100MB_Karvel(benchmark::State& state) { LoadKarvel(state, Markup()); }
void BM_Load100MB_Peer(benchmark::State& state) { ReadEach(state, Markup(), false, PugiRead); }

void BM_Load100MBLibxml2_Karvel(benchmark::State& state) { LoadKarvel(state, Markup()); }
void BM_Load100MBLibxml2_Peer(benchmark::State& state) { ReadEach(state, Markup(), false, Libxml2Read); }

// --- A document shaped like real ones ---------------------------------------
// Sections of chapters of paragraphs, lists, tables and notes, 3 to 14
// levels deep with now and then a chain of 40 to 120 nested spans; up to 8
// attributes per element from a vocabulary of 24 names, values of 1 to 60
// characters; texts of a few words to a few thousand characters over
// several lines, with characters to escape. Made once from a fixed seed and
// saved with the writer; both readers read the same bytes.
class DocumentMaker {
 public:
  explicit DocumentMaker(std::size_t bytes) : target_(bytes), rng_(20240131) {}

  void Fill(PlainNode* top) {
    top->SetTag("library");
    Attrs(top, 3);
    while (made_ < target_) Element(top->AddNode(), 1);
  }

 private:
  static constexpr std::array<const char*, 24> kNames = {
      "id",   "class",  "lang",      "href",    "title", "style",  "data-key", "data-value",
      "role", "type",   "name",      "ref",     "width", "height", "src",      "alt",
      "rel",  "target", "xml:space", "version", "date",  "author", "status",   "rank"};
  static constexpr std::array<const char*, 12> kTags = {"section", "chapter", "para", "list", "item", "table",
                                                        "row",     "cell",    "note", "link", "em",   "code"};
  static constexpr std::array<const char*, 16> kWords = {
      "the",  "markup", "of",        "a",          "document", "node",        "tree", "with",
      "text", "&",      "<escaped>", "\"quoted\"", "value",    "caf\xc3\xa9", "line", "1,234.56"};

  int Uniform(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }

  std::string Words(int n) {
    std::string s;
    for (int i = 0; i < n; ++i) {
      if (i > 0) s += Uniform(0, 40) == 0 ? "\r\n" : " ";
      s += kWords[static_cast<std::size_t>(Uniform(0, 15))];
    }
    return s;
  }

  void Attrs(PlainNode* node, int most) {
    const int n = Uniform(0, most);
    for (int i = 0; i < n; ++i) {
      const std::string value = Uniform(0, 3) == 0 ? std::to_string(Uniform(0, 1000000)) : Words(Uniform(1, 8));
      node->AddAttr(kNames[static_cast<std::size_t>(Uniform(0, 23))], value.c_str());
      made_ += 16 + value.size();
    }
  }

  void Element(PlainNode* node, int depth) {
    node->SetTag(kTags[static_cast<std::size_t>(std::min(depth - 1 + Uniform(0, 2), 11))]);
    made_ += 3 * static_cast<std::size_t>(depth) * 2 + 20;
    Attrs(node, 8);
    const int kind = Uniform(0, 9);
    if (kind < 5) {
      const std::string text = Words(kind == 0 ? Uniform(100, 600) : Uniform(2, 60));
      node->SetContent(text.c_str());
      made_ += text.size();
    }
    if (depth >= 3 && Uniform(0, 400) == 0) {  // a deep chain of spans
      PlainNode* span = node;
      for (int i = Uniform(40, 120); i > 0; --i) {
        span = span->AddNode();
        span->SetTag("span");
        Attrs(span, 2);
        made_ += 3 * static_cast<std::size_t>(depth + 40) * 2 + 20;
      }
      return;
    }
    if (depth >= 14 || made_ >= target_) return;
    const int children = depth < 3 ? Uniform(4, 24) : Uniform(0, 6);
    for (int i = 0; i < children && made_ < target_; ++i) Element(node->AddNode(), depth + 1);
  }

  std::size_t target_;
  std::size_t made_ = 0;
  std::mt19937 rng_;
};

const std::string& RealDocument() {
  static const std::string text = [] {
    RootPlainNode tree;
    tree.m_RootNode.SetRootPlain(&tree);
    DocumentMaker(100'000'000).Fill(tree.m_RootNode.AddNode());
    const std::string path = (Folder() / "real.xml").string();
    CTxt msg;
    karvel::SAVE_INFO info;
    info.m_nMaxLevel = -1;
    PlainNode::SaveXML(path.c_str(), msg, tree.GetNode(1), 0, &info);
    std::ifstream in(path, std::ios::binary);
    std::ostringstream all;
    all << in.rdbuf();
    std::string saved = all.str();
    // The tree it was saved from is gone: its room goes back to the system,
    // so that the first reading, of either side, finds the heap as the
    // later ones do instead of merging the freed blocks.
    malloc_trim(0);
    return saved;
  }();
  return text;
}

std::unique_ptr<RootPlainNode> KarvelReadTree(const std::string& text) {
  auto tree = std::make_unique<RootPlainNode>();
  CTxt msg;
  benchmark::DoNotOptimize(tree->LoadTreeText(text.c_str(), msg));
  return tree;
}

void BM_LoadReal_Karvel(benchmark::State& state) { ReadEach(state, RealDocument(), false, KarvelRead); }
void BM_LoadReal_Peer(benchmark::State& state) { ReadEach(state, RealDocument(), false, PugiRead); }
void BM_LoadFreeReal_Karvel(benchmark::State& state) { ReadEach(state, RealDocument(), true, KarvelRead); }
void BM_LoadFreeReal_Peer(benchmark::State& state) { ReadEach(state, RealDocument(), true, PugiRead); }
// The reader of saved trees, which links children as AddNode does.
void BM_LoadTreeReal_Karvel(benchmark::State& state) { ReadEach(state, RealDocument(), false, KarvelReadTree); }
void BM_LoadTreeReal_Peer(benchmark::State& state) { ReadEach(state, RealDocument(), false, PugiRead); }

// Not a comparison: the heap peak of one reading of the document, per input
// byte, on each side (counters karvel_peak, karvel_tree_peak for the reader
// of saved trees, and pugixml_peak).
void BM_ReadHeapPeak(benchmark::State& state) {
  const std::string& text = RealDocument();
  double karvelPeak = 0;
  double karvelHeld = 0;
  double pugiPeak = 0;
  double treePeak = 0;
  double nodes = 0;
  for (auto _ : state) {
    karvelPeak = static_cast<double>(heap::Peak([&] {
      auto tree = KarvelRead(text);
      karvelHeld = static_cast<double>(heap::now);
      nodes = tree->GetNumNode();
    }));
    treePeak = static_cast<double>(heap::Peak([&] { KarvelReadTree(text).reset(); }));
    pugiPeak = static_cast<double>(heap::Peak([&] { PugiRead(text).reset(); }));
  }
  state.counters["karvel_held"] = karvelHeld / static_cast<double>(text.size());
  state.counters["nodes"] = nodes;
  const auto perByte = [&](double bytes) { return bytes / static_cast<double>(text.size()); };
  state.counters["karvel_peak"] = perByte(karvelPeak);
  state.counters["pugixml_peak"] = perByte(pugiPeak);
  state.counters["karvel_tree_peak"] = perByte(treePeak);
  state.counters["input_MB"] = static_cast<double>(text.size()) / 1e6;
}

void BM_Save1M_Karvel(benchmark::State& state) {
  const std::string path = (Folder() / "save-karvel.xml").string();
  PlainNode* top = Top();
  for (auto _ : state) {
    CTxt msg;
    benchmark::DoNotOptimize(PlainNode::SaveXML(path.c_str(), msg, top, 0, nullptr));
  }
  SetBytes(state, Markup().size());
}
void BM_Save1M_Peer(benchmark::State& state) {
  const std::string path = (Folder() / "save-peer.xml").string();
  pugi::xml_document doc;
  // parse_default drops comments, so parse_comments is added to keep any in the tree that is
  // saved. Parsing happens before the loop and is not timed.
  doc.load_buffer(Markup().data(), Markup().size(), pugi::parse_default | pugi::parse_comments);
  for (auto _ : state) benchmark::DoNotOptimize(doc.save_file(path.c_str(), "   ", pugi::format_indent));
  SetBytes(state, Markup().size());
}

// Plain markup of about `bytes` bytes, as the writer lays out elements.
std::string Plain(std::size_t bytes) {
  std::string s = "<ROOT>\r\n";
  // The length is tested before each line, so the text passes bytes by less than one line.
  for (int i = 0; s.size() < bytes; ++i) s += "   <item id=\"" + std::to_string(i) + "\">some content</item>\r\n";
  return s;
}
// Adds whole units, so the result may exceed bytes by up to one unit less a character. unit must
// not be empty, or the loop would never end.
std::string Repeat(const std::string& unit, std::size_t bytes) {
  std::string s;
  while (s.size() < bytes) s += unit;
  return s;
}
const std::string& Unmatched() {
  // Closing tags with no opening tag before them: 750,000 units of 8 bytes make exactly 6,000,000.
  static const std::string s = Repeat("</a></b>", kHostileBytes);
  return s;
}
const std::string& StrayQuote() {
  // One quote stands before otherwise plain markup, so the peer gets the identical text by
  // dropping the first character.
  static const std::string s = "\"" + Plain(kHostileBytes);
  return s;
}
const std::string& Deep() {
  // As deep as the reader accepts, closed again, padded to the size.
  static const std::string s = [] {
    // 800,000 opening tags of 3 bytes and as many closing tags of 4 make 5,600,000 bytes. The peer
    // therefore takes its size from Deep().size() and not from kHostileBytes.
    const int depth = 800'000;
    std::string t =
        Repeat("<a>", 3 * static_cast<std::size_t>(depth)) + Repeat("</a>", 4 * static_cast<std::size_t>(depth));
    return t;
  }();
  return s;
}

void BM_HostileUnmatched_Karvel(benchmark::State& state) { LoadKarvel(state, Unmatched()); }
// Well-formed markup of the same size and tags: "<a></a>" over and over.
const std::string& Balanced(std::size_t bytes) {
  static std::string s;
  // One string is kept, for the size asked for last, so a call with another size replaces the text
  // behind earlier references. 857,143 units of 7 bytes give 6,000,001, and substr trims that to
  // 6,000,000.
  if (s.size() != bytes) s = Repeat("<a></a>", bytes).substr(0, bytes);
  return s;
}
void BM_HostileUnmatched_Peer(benchmark::State& state) { LoadKarvel(state, Balanced(Unmatched().size())); }
void BM_HostileStrayQuote_Karvel(benchmark::State& state) { LoadKarvel(state, StrayQuote()); }
// substr makes a temporary, which lives until LoadKarvel returns, so the reference stays valid
// throughout.
void BM_HostileStrayQuote_Peer(benchmark::State& state) { LoadKarvel(state, StrayQuote().substr(1)); }
void BM_HostileDeep_Karvel(benchmark::State& state) { LoadKarvel(state, Deep()); }
void BM_HostileDeep_Peer(benchmark::State& state) { LoadKarvel(state, Balanced(Deep().size())); }

BENCHMARK(BM_LoadReal_Karvel)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_LoadReal_Peer)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_LoadFreeReal_Karvel)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_LoadFreeReal_Peer)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_LoadTreeReal_Karvel)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_LoadTreeReal_Peer)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ReadHeapPeak)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_Load100MB_Karvel)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Load100MB_Peer)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Load100MBLibxml2_Karvel)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Load100MBLibxml2_Peer)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Save1M_Karvel)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Save1M_Peer)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_HostileUnmatched_Karvel)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HostileUnmatched_Peer)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HostileStrayQuote_Karvel)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HostileStrayQuote_Peer)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HostileDeep_Karvel)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HostileDeep_Peer)->Unit(benchmark::kMillisecond);

}  // namespace
