// Appending N stations of 49 spacings to a file that already holds N others (N = 10,000 and
// 100,000): the existing file is read, merged with the new stations and written anew, as a
// save does (for .ves without copying the new stations: the merge holds only what it adds).
#include <benchmark/benchmark.h>

#include <map>
#include <string>

#include "io/soundingdat.h"
#include "io/vesfile.h"
#include "survey_data.h"

namespace {

// The new stations: their X continue those of the file, as a survey goes on along its line.
const StationList& NewStations(int n) {
  static std::map<int, StationList> made;
  StationList& stations = made[n];
  if (stations.empty()) stations = benchdata::Stations(n, n);
  return stations;
}

void BM_AppendVes(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const std::string existing = BuildVesFile(benchdata::Stations(0, n));
  const StationList& mine = NewStations(n);
  std::size_t written = 0;
  for (auto _ : state) {
    VesReadResult read = ReadVesFile(existing, {});
    const MergedStations merged = MergeVesStationsOver(mine, std::move(read.stations));
    const std::string out = BuildVesFileOf(merged.all());
    written = out.size();
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["bytes_written"] = static_cast<double>(written);
}

void BM_AppendSoundingDat(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const std::string existing = BuildSoundingDatFile(benchdata::Stations(0, n));
  std::size_t written = 0;
  for (auto _ : state) {
    DatReadResult read = ReadSoundingDat(existing, {});
    StationList w = NewStations(n);
    w.insert(w.end(), std::make_move_iterator(read.stations.begin()), std::make_move_iterator(read.stations.end()));
    const std::string out = BuildSoundingDatFile(std::move(w));
    written = out.size();
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["bytes_written"] = static_cast<double>(written);
}

}  // namespace

BENCHMARK(BM_AppendVes)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AppendSoundingDat)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
