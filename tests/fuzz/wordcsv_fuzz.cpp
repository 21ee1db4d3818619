// Fuzz target: the word.csv reader and everything that reads its lines
// (records, the comma-text rule, both exports), with a round trip of every
// record through the writer's join.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "core/wordexport.h"
#include "core/wordfile.h"
#include "core/wordrecord.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  tl::word::WordFile f;
  if (!tl::word::parseWordFile(bytes, f, nullptr)) return 0;
  for (const auto& line : f.lines) {
    auto r = tl::word::wordread(line);
    if (!r) continue;
    // A record written back reads back with the same fields.
    auto again = tl::word::wordread(tl::word::joinCommaText(r->fields));
    if (!again || again->fields != r->fields) std::abort();
    (void)tl::word::decodeWork(f.toAnsi(r->work()));
    (void)tl::word::sentenceForDisplay(f.toAnsi(r->sentence()));
  }
  (void)tl::word::ankiExport(f);
  (void)tl::word::pssExport(f);
  // The word test's block of lines (the same reader, without a string per
  // line) and its sort without copies give the plain sort's order.
  tl::word::WordLines block;
  if (!tl::word::parseWordLines(std::string(bytes), block, nullptr) || block.enc != f.enc ||
      block.size() != f.lines.size())
    std::abort();
  std::vector<std::string_view> views;
  for (size_t i = 0; i < block.size(); ++i) {
    if (block.line(i) != f.lines[i]) std::abort();
    views.push_back(block.line(i));
  }
  tl::word::sortLines(f.lines, f.utf8());
  tl::word::sortLineViews(views, f.utf8());
  for (size_t i = 0; i < views.size(); ++i)
    if (views[i] != f.lines[i]) std::abort();
  return 0;
}
