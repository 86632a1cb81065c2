// Loading, saving and sorting virus lists of the sizes users carry around,
// up to the 32,767 entries the list can hold.

#include <benchmark/benchmark.h>

#include <random>
#include <string>

#include "drivemend/core/prefix_index.h"
#include "drivemend/core/virus_list.h"
#include "drivemend/core/virus_list_sort.h"

namespace {

// ASCII in, ASCII out: the bench measures the list code, not a code page.
class AsciiCodePage : public drivemend::CodePage {
 public:
  std::string name() const override { return "us-ascii"; }
  bool representable(std::string_view utf8) const override {
    for (const char c : utf8) {
      if (static_cast<unsigned char>(c) >= 0x80) return false;
    }
    return true;
  }
  std::string render(std::string_view utf8) const override { return encode(utf8); }
  std::string encode(std::string_view utf8) const override {
    std::string out(utf8);
    for (char& c : out) {
      if (static_cast<unsigned char>(c) >= 0x80) c = '?';
    }
    return out;
  }
  std::string decode(std::string_view bytes) const override { return encode(bytes); }
  std::string upper(std::string_view utf8) const override {
    std::string out(utf8);
    for (char& c : out) {
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return out;
  }
};

// Names like the real ones: short executable and shortcut names, many of
// them repeated with different sizes.
drivemend::VirusList sampleList(int entries) {
  std::mt19937 random(12345);
  const char* endings[] = {".exe", ".lnk", ".vbs", ".scr", ".com", ".pif"};
  drivemend::VirusList list;
  for (int i = 0; i < entries; ++i) {
    std::string name;
    const int length = 3 + static_cast<int>(random() % 10);
    for (int k = 0; k < length; ++k) name += static_cast<char>((random() % 3 == 0 ? 'A' : 'a') + random() % 26);
    if (random() % 4 == 0) name = "autorun";
    name += endings[random() % 6];
    list.append(name, std::to_string(random() % 2000) + "." + std::to_string(random() % 1000));
  }
  return list;
}

void BM_ParseVirusList(benchmark::State& state) {
  const AsciiCodePage codePage;
  const std::string bytes = drivemend::formatVirusList(sampleList(static_cast<int>(state.range(0))), codePage);
  for (auto _ : state) {
    benchmark::DoNotOptimize(drivemend::parseVirusList(bytes, codePage));
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(bytes.size()));
}

void BM_FormatVirusList(benchmark::State& state) {
  const AsciiCodePage codePage;
  const drivemend::VirusList list = sampleList(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    benchmark::DoNotOptimize(drivemend::formatVirusList(list, codePage));
  }
}

void BM_SortVirusList(benchmark::State& state) {
  const drivemend::VirusList list = sampleList(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    drivemend::VirusList copy = list;
    drivemend::sortVirusList(copy);
    benchmark::DoNotOptimize(copy);
  }
}

// The index a scan builds once over the list's names, and searches once
// per file (names that are on the list and names that are not).
void BM_BuildPrefixIndex(benchmark::State& state) {
  const AsciiCodePage codePage;
  const drivemend::VirusList list = sampleList(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    benchmark::DoNotOptimize(drivemend::PrefixIndex(list.names(), codePage));
  }
}

void BM_FindInPrefixIndex(benchmark::State& state) {
  const AsciiCodePage codePage;
  const drivemend::VirusList list = sampleList(static_cast<int>(state.range(0)));
  const drivemend::PrefixIndex index(list.names(), codePage);
  const std::string names[] = {"photo 12.jpg", "report.doc", list.name(list.size() / 2), "autorun.inf", "a"};
  for (auto _ : state) {
    for (const std::string& name : names) benchmark::DoNotOptimize(index.find(name));
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * 5);
}

}  // namespace

BENCHMARK(BM_ParseVirusList)->Arg(1000)->Arg(8000)->Arg(32767)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FormatVirusList)->Arg(1000)->Arg(8000)->Arg(32767)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BuildPrefixIndex)->Arg(1000)->Arg(32767)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FindInPrefixIndex)->Arg(1)->Arg(32767)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SortVirusList)->Arg(1000)->Arg(8000)->Arg(32767)->Unit(benchmark::kMillisecond);
