// Micro-benchmarks of what the picture phase spends its time on: making the
// draws, one at a time or a block ahead, and the whole generation of every
// test file on both picture paths, the file and the progress lines going to
// /dev/null so that no I/O is counted. Times are shown per draw and per
// picture cell.

#include <benchmark/benchmark.h>
#include <fcntl.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/generation_frame.h"
#include "core/random_source.h"
#include "fast/draws/draw_lanes.h"
#include "fast/hits/hit_positions.h"
#include "fast/kernels/kernel_table.h"
#include "fast/stream/draw_stream.h"
#include "recipes/test06.h"
#include "recipes/test07.h"
#include "recipes/test08.h"
#include "recipes/test09.h"
#include "recipes/test10.h"
#include "recipes/test11.h"
#include "recipes/test12.h"
#include "recipes/test13.h"
#include "testing/picture_paths.h"

namespace testgen {
namespace {

// Draws per iteration of the draw benchmarks: one block of the draw stream.
constexpr size_t kDraws = DrawStream::kBlock;
constexpr uint32_t kSeed = 136533001;

// Time per item: the counter divides the run time by `items` per iteration.
benchmark::Counter perItem(double items) {
  return benchmark::Counter(
      items, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// Draws made one at a time, by the generator itself or from the stream.
template <class Draws, class... Settings>
void drawOneByOne(benchmark::State& state, Settings... settings) {
  Draws draws(kSeed, settings...);
  for (auto _ : state) {
    uint32_t sum = 0;
    for (size_t n = 0; n < kDraws; ++n) sum += draws.draw(2);
    benchmark::DoNotOptimize(sum);
  }
  state.counters["per_draw"] = perItem(kDraws);
}

// Draws computed a block at a time, by the vector lanes of one level of
// extensions.
void fillLanes(benchmark::State& state, Extensions level) {
  std::vector<uint16_t> upper(kDraws);
  const auto lanes = std::make_unique<DrawLanes>(kSeed, chooseLaneKernels(level));
  for (auto _ : state) {
    lanes->fill(upper.data());
    benchmark::DoNotOptimize(upper.data());
    benchmark::ClobberMemory();
  }
  state.counters["per_draw"] = perItem(kDraws);
}

// The draws of a picture of 10^8 cells that meet the test of test 08's
// defects, found from the upper halves that meet it.
void findHitPositions(benchmark::State& state) {
  constexpr uint32_t kPictureDraws = 100000000;
  constexpr DrawTest kTest{kTest08Background.defectBound, 0};
  std::vector<uint32_t> found(HitPositions::roomFor(kTest, kPictureDraws)), hits(found.size());
  std::vector<uint32_t> bucketEnds(HitPositions::bucketsFor(kPictureDraws));
  HitPositions positions(kSeed, kTest, {found, hits, bucketEnds},
                         HitPositions::kernelsFor(processorExtensions()));
  for (auto _ : state) benchmark::DoNotOptimize(positions.find(0, kPictureDraws));
  state.counters["per_draw"] = perItem(kPictureDraws);
}

void fillSerially(benchmark::State& state) {
  std::vector<uint16_t> upper(kDraws);
  uint32_t randomState = kSeed;
  for (auto _ : state) {
    fillUpperHalvesSerially(randomState, upper.data(), upper.size());
    benchmark::DoNotOptimize(upper.data());
    benchmark::ClobberMemory();
  }
  state.counters["per_draw"] = perItem(kDraws);
}

template <PicturePath kPath, class R>
void generation(benchmark::State& state, const TestParams& params) {
  for (auto _ : state) {
    R recipe;
    FileWriter file(::open("/dev/null", O_WRONLY | O_CLOEXEC), params.name, FileWriter::kBlockSize,
                    false);
    FileWriter progress(::open("/dev/null", O_WRONLY | O_CLOEXEC), kStandardOutput, 4096, false);
    if (!file.ok()) {
      state.SkipWithError("no /dev/null");
      break;
    }
    const std::optional<Failure> failure =
        generateOnPath<kPath>(params, recipe, file, progress, processorExtensions());
    file.close();
    progress.close();
    if (failure || !file.ok() || !progress.ok()) {
      state.SkipWithError("a write to /dev/null failed");
      break;
    }
  }
  // The picture phase makes N + S passes over M cells.
  const double cells = static_cast<double>(params.rows + params.side) * params.columns;
  state.counters["per_cell"] = perItem(cells);
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(fileSize(params)));
}

// One fast run takes a few tenths of a second at most, a reference run
// several times that: a few iterations give a steady figure.
template <class R>
void registerGeneration(const char* test, const TestParams& params) {
  const std::string name = std::string("generation/") + test;
  benchmark::RegisterBenchmark((name + "/fast").c_str(), generation<PicturePath::kFast, R>, params)
      ->Unit(benchmark::kMillisecond)
      ->Iterations(3);
  benchmark::RegisterBenchmark((name + "/reference").c_str(),
                               generation<PicturePath::kReference, R>, params)
      ->Unit(benchmark::kMillisecond)
      ->Iterations(1);
}

void registerAll() {
  benchmark::RegisterBenchmark("draws/RandomSource::draw", drawOneByOne<RandomSource>);
  benchmark::RegisterBenchmark("draws/DrawStream::draw", drawOneByOne<DrawStream, Kernels>,
                               chooseKernels(processorExtensions()));
  for (const Extensions& level : extensionLevels(processorExtensions())) {
    if (level.vectors == VectorWidth::kPortable) continue;
    benchmark::RegisterBenchmark(
        ("draws/DrawLanes::fill/" + std::string(nameOf(level.vectors))).c_str(), fillLanes, level);
  }
  benchmark::RegisterBenchmark("draws/HitPositions::find", findHitPositions);
  benchmark::RegisterBenchmark("draws/fillUpperHalvesSerially", fillSerially);

  registerGeneration<Test06Recipe<>>("test06", kTest06Params);
  registerGeneration<Test07Recipe>("test07", kTest07Params);
  registerGeneration<Test08Recipe>("test08", kTest08Params);
  registerGeneration<Test09Recipe>("test09", kTest09Params);
  registerGeneration<Test10Recipe>("test10", kTest10Params);
  registerGeneration<Test11Recipe<>>("test11", kTest11Params);
  registerGeneration<Test12Recipe>("test12", kTest12Params);
  registerGeneration<Test13Recipe<>>("test13", kTest13Params);
}

}  // namespace

int benchmarkMain(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  registerAll();
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}

}  // namespace testgen

int main(int argc, char** argv) { return testgen::benchmarkMain(argc, argv); }
