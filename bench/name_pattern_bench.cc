// The lookup's pattern matcher on the names a folder of a drive holds: a
// lookup matches every name of the folder it lists.

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "drivemend/platform/name_pattern.h"

namespace {

char32_t upperAscii(char32_t c) { return c >= U'a' && c <= U'z' ? c - U'a' + U'A' : c; }

// Shortcut and photo names as an infected stick's root holds them, some of
// them Arabic.
std::vector<std::string> names() {
  std::vector<std::string> out;
  for (int i = 0; i < 1000; ++i) {
    const std::string n = std::to_string(i);
    out.push_back(i % 3 == 0 ? "DCIM_" + n + ".jpg" : i % 3 == 1 ? "Shortcut to folder " + n + ".lnk" : "ملف " + n + ".doc");
  }
  return out;
}

void matchAll(benchmark::State& state, const char* pattern) {
  const std::vector<std::string> all = names();
  for (auto _ : state) {
    int found = 0;
    for (const std::string& name : all) found += drivemend::matchesWildcard(pattern, name, &upperAscii) ? 1 : 0;
    benchmark::DoNotOptimize(found);
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(all.size()));
}

void BM_MatchExtension(benchmark::State& state) { matchAll(state, "*.LNK"); }
void BM_MatchQuestionMarks(benchmark::State& state) { matchAll(state, "DCIM_???.*"); }
void BM_MatchNameWithoutDot(benchmark::State& state) { matchAll(state, "*."); }

}  // namespace

BENCHMARK(BM_MatchExtension);
BENCHMARK(BM_MatchQuestionMarks);
BENCHMARK(BM_MatchNameWithoutDot);
