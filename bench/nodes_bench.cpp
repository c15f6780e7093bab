// Node tree figures: reading a 100 MB markup file of a million elements
// against pugixml and libxml2, saving the tree against pugixml's indented
// save, and hostile inputs against plain input of the same size.
#include <benchmark/benchmark.h>
#include <libxml/parser.h>
#include <libxml/tree.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <pugixml.hpp>
#include <random>
#include <sstream>
#include <string>

#include "karvel/nodes/PlainNode.h"
#include "karvel/nodes/RootPlainNode.h"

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
RootPlainNode& Tree() {
  // The tree is built once and not deleted, so references and node pointers from it hold until the
  // program ends.
  static RootPlainNode* tree = [] {
    auto* t = new RootPlainNode;
    t->m_RootNode.SetRootPlain(t);
    PlainNode* top = t->m_RootNode.AddNode();
    top->SetTag("list");
    top->AddAttr("count", std::to_string(kElements).c_str());
    for (int i = 0; i < kElements; ++i) {
      PlainNode* item = top->AddNode();
      item->SetTag("item");
      const std::string n = std::to_string(i);
      item->AddAttr("id", n.c_str());
      // The "&" here and the "<to escape>" below are markup characters inside plain text, so
      // saving has to deal with them in every element.
      item->AddAttr("name", ("element & " + n).c_str());
      item->SetContent(("content of element " + n + " with some words <to escape> and a tail").c_str());
    }
    return t;
  }();
  return *tree;
}

PlainNode* Top() { return Tree().GetNode(1); }

// Saves from the same node and with the same options as BM_Save1M_Karvel, so the length of this
// text is also the byte count of one save there.
const std::string& Markup() {
  static const std::string text = [] {
    const std::string path = (Folder() / "big.xml").string();
    CTxt msg;
    PlainNode::SaveXML(path.c_str(), msg, Top(), 0, nullptr);
    std::ifstream in(path, std::ios::binary);
    std::ostringstream all;
    all << in.rdbuf();
    return all.str();
  }();
  return text;
}

void SetBytes(benchmark::State& state, std::size_t bytes) {
  // Both factors are made signed 64-bit before multiplying, so the product cannot wrap at 32 bits.
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(bytes));
}

void LoadKarvel(benchmark::State& state, const std::string& text) {
  for (auto _ : state) {
    // The tree is on the heap so that reset can destroy it while the timer is paused. Freeing a
    // million nodes would otherwise count as loading time; the two peers free their documents in
    // the same way.
    auto tree = std::make_unique<RootPlainNode>();
    CTxt msg;
    benchmark::DoNotOptimize(tree->LoadHTM(text.c_str(), msg));
    state.PauseTiming();
    tree.reset();
    state.ResumeTiming();
  }
  SetBytes(state, text.size());
}

void BM_Load100MB_Karvel(benchmark::State& state) { LoadKarvel(state, Markup()); }
void BM_Load100MB_Peer(benchmark::State& state) {
  const std::string& text = Markup();
  for (auto _ : state) {
    auto doc = std::make_unique<pugi::xml_document>();
    benchmark::DoNotOptimize(doc->load_buffer(text.data(), text.size()));
    state.PauseTiming();
    doc.reset();
    state.ResumeTiming();
  }
  SetBytes(state, text.size());
}

// The same run as BM_Load100MB_Karvel under a second name, so that the libxml2 figure has a
// partner of its own.
void BM_Load100MBLibxml2_Karvel(benchmark::State& state) { LoadKarvel(state, Markup()); }
void BM_Load100MBLibxml2_Peer(benchmark::State& state) {
  const std::string& text = Markup();
  for (auto _ : state) {
    // XML_PARSE_HUGE lifts the parser's built-in size limits. The length is passed as an int, so
    // the text must stay below 2 GB. "big.xml" is only a name for the document here; no file is
    // opened.
    xmlDoc* doc = xmlReadMemory(text.data(), static_cast<int>(text.size()), "big.xml", nullptr, XML_PARSE_HUGE);
    benchmark::DoNotOptimize(doc);
    state.PauseTiming();
    xmlFreeDoc(doc);
    state.ResumeTiming();
  }
  SetBytes(state, text.size());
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

// The large runs are fixed at three iterations; the hostile ones below leave the number to the
// library.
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
