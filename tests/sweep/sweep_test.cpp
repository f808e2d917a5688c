// The sweep engine: every run as a single recorded run makes it, whatever
// the threads, delivered in the order of submission; one preparation for the
// runs that differ only in their time; runs at given times; cancellation; a
// client past the window; runs that fail alone; the client's own work on
// finished runs.
#include "sweep/sweep.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <bit>
#include <chrono>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "run/run_record.hpp"
#include "run/storm_entry.hpp"
#include "sweep/recorded_run.hpp"
#include "sweep/result_schema.hpp"

#if defined(__linux__)
#include <sched.h>
#endif

namespace kolvat {
namespace {

using std::chrono::milliseconds;

ParameterSource example(const std::string& soil) {
  return ParameterSource::file(std::string(KOLVAT_SOURCE_DIR) + "/examples/" + soil +
                               "/kolvat.iso");
}

SweepRun sweep_run(const std::string& id, const std::string& soil, double rain,
                   std::optional<double> setim = std::nullopt) {
  return {id, example(soil), RunArguments{1.5, rain, setim}};
}

std::uint64_t bits(double x) {
  return std::bit_cast<std::uint64_t>(x);
}

void expect_same(const RunResult& a, const RunResult& b) {
  EXPECT_EQ(a.record.outcome.status(), b.record.outcome.status());
  EXPECT_EQ(a.record.warnings, b.record.warnings);
  ASSERT_EQ(a.record.milestones.has_value(), b.record.milestones.has_value());
  if (a.record.milestones) {
    EXPECT_EQ(bits(a.record.milestones->tw), bits(b.record.milestones->tw));
  }
  ASSERT_EQ(a.record.rows.size(), b.record.rows.size());
  for (std::size_t i = 0; i < a.record.rows.size(); ++i) {
    EXPECT_EQ(bits(a.record.rows[i].F), bits(b.record.rows[i].F)) << i;
    EXPECT_EQ(bits(a.record.rows[i].f), bits(b.record.rows[i].f)) << i;
    EXPECT_EQ(bits(a.record.rows[i].z), bits(b.record.rows[i].z)) << i;
  }
  EXPECT_EQ(a.report, b.report);
}

// Everything the sweep delivers, until nothing is pending.
std::vector<RunResult> drain(Sweep& sweep) {
  std::vector<RunResult> results;
  while (sweep.pending() != 0) {
    for (RunResult& done : sweep.take(milliseconds(100))) results.push_back(std::move(done));
  }
  return results;
}

// Slow table runs and fast single times, mixed, so that later runs finish
// first; the same times again, which share the preparations of the first.
std::vector<SweepRun> mixed_runs() {
  std::vector<SweepRun> runs;
  const char* soils[] = {"loam", "sand", "clay", "brooks-corey-loam"};
  for (int k = 0; k < 24; ++k) {
    const std::string soil = soils[k % 4];
    const std::string id = "run" + std::to_string(k);
    if (k % 3 == 0) {
      runs.push_back(sweep_run(id, soil, 0.0));
    } else {
      runs.push_back(sweep_run(id, soil, 5e-6, 600.0 * (k % 5 + 1)));
    }
  }
  runs.push_back({"bad", example("loam"),
                  ReadError{ReadErrorKind::syntax_error, 1, "command line", {1, 2, "x"}}});
  return runs;
}

TEST(Sweep, ResultsAreSingleRunsInTheOrderOfSubmission) {
  const RecordOptions options{true, false};
  for (const std::size_t threads : {std::size_t{1}, std::size_t{8}}) {
    SweepOptions sweep_options;
    sweep_options.threads = threads;
    sweep_options.record = options;
    Sweep sweep(sweep_options);
    const std::vector<SweepRun> runs = mixed_runs();
    // One at a time, then in groups.
    for (std::size_t i = 0; i < runs.size();) {
      if (i < 7) {
        sweep.submit(runs[i++]);
        continue;
      }
      const std::size_t end = std::min(i + 5, runs.size());
      sweep.submit(std::vector<SweepRun>(runs.begin() + i, runs.begin() + end));
      i = end;
    }
    const std::vector<RunResult> results = drain(sweep);
    ASSERT_EQ(results.size(), runs.size());
    for (std::size_t i = 0; i < runs.size(); ++i) {
      SCOPED_TRACE(runs[i].id);
      EXPECT_EQ(results[i].id, runs[i].id);
      if (const auto* arguments = std::get_if<RunArguments>(&runs[i].arguments)) {
        expect_same(results[i], record_run({*arguments, runs[i].parameter_file}, options));
      }
    }
    // Arguments that did not read end their run with their error.
    EXPECT_EQ(results.back().record.outcome.status(), RunStatus::read_error);
    EXPECT_FALSE(results.back().ok());
  }
}

// Storm runs among the others, on many threads: each in its place, and
// bit for bit the run layer's storm run of the same storm made alone; a
// storm run whose soil does not read ends with its read error, its storm
// named all the same.
TEST(Sweep, StormRunsAreTheRunLayersStormRunsInOrder) {
  const auto storm = std::make_shared<const Storm>(std::get<Storm>(
      Storm::from_steps({{0.0, 2e-5}, {900.0, 0.0}, {3600.0, 3e-5}, {4500.0, 0.0}})));
  const std::vector<double> times = {600.0, 7200.0};
  std::vector<SweepRun> runs;
  const char* soils[] = {"loam", "sand", "clay"};
  for (int k = 0; k < 18; ++k) {
    SweepRun run = sweep_run("run" + std::to_string(k), soils[k % 3], 5e-6, 600.0);
    if (k % 2 == 0) {
      run.storm = storm;
      run.storm_name = "bursts.csv";
      run.depression_storage = 0.001 * (k % 3);
      run.times = times;
    }
    runs.push_back(std::move(run));
  }
  SweepRun unread = runs.front();
  unread.id = "unread";
  unread.parameter_file = ParameterSource::file("no-such-soil/kolvat.iso");
  runs.push_back(unread);
  SweepOptions options;
  options.threads = 8;
  Sweep sweep(options);
  sweep.submit(runs);
  const std::vector<RunResult> results = drain(sweep);
  ASSERT_EQ(results.size(), runs.size());
  for (std::size_t i = 0; i + 1 < runs.size(); ++i) {
    SCOPED_TRACE(runs[i].id);
    ASSERT_EQ(results[i].id, runs[i].id);
    ASSERT_EQ(results[i].storm.has_value(), runs[i].storm != nullptr);
    if (!runs[i].storm) continue;
    RunRecord record;
    RunRecorder recorder(record, nullptr, {});
    const StormRunOutcome alone = run_storm(
        {1.5, runs[i].parameter_file, *storm, StormOptions{runs[i].depression_storage, times}, {}},
        recorder);
    ASSERT_TRUE(alone.run && results[i].storm->run);
    EXPECT_TRUE(results[i].ok());
    EXPECT_EQ(results[i].storm->depression_storage, runs[i].depression_storage);
    const auto& rows = results[i].storm->run->rows;
    ASSERT_EQ(rows.size(), alone.run->rows.size());
    for (std::size_t r = 0; r < rows.size(); ++r) {
      EXPECT_EQ(rows[r].event, alone.run->rows[r].event) << r;
      EXPECT_EQ(bits(rows[r].t), bits(alone.run->rows[r].t)) << r;
      EXPECT_EQ(bits(rows[r].F), bits(alone.run->rows[r].F)) << r;
      EXPECT_EQ(bits(rows[r].storage), bits(alone.run->rows[r].storage)) << r;
      EXPECT_EQ(bits(rows[r].cum_runoff), bits(alone.run->rows[r].cum_runoff)) << r;
      EXPECT_EQ(bits(rows[r].z), bits(alone.run->rows[r].z)) << r;
    }
    EXPECT_TRUE(results[i].record.rows.empty());  // no rows of a constant rain
  }
  const RunResult& failed = results.back();
  EXPECT_EQ(failed.record.outcome.status(), RunStatus::read_error);
  ASSERT_TRUE(failed.storm);
  EXPECT_EQ(failed.storm->storm, "bursts.csv");
  EXPECT_FALSE(failed.storm->run);
}

TEST(Sweep, RunsThatDifferOnlyInTheirTimeShareOnePreparation) {
  PreparationCache cache(4);
  const RunConfig config{{1.5, 5e-6, 600.0}, example("loam")};
  std::atomic<int> made{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t) {
    threads.emplace_back([&cache, &made, t] {
      const RunConfig at_time{{1.5, 5e-6, 600.0 * (t + 1)}, example("loam")};
      cache.get(PreparationKey::of(at_time), [&] {
        ++made;
        std::this_thread::sleep_for(milliseconds(20));
        return record_preparation(at_time, {});
      });
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(made, 1);
  // A table run, another rain or another soil is another preparation.
  for (const RunConfig& other :
       {RunConfig{{1.5, 5e-6, std::nullopt}, example("loam")},
        RunConfig{{1.5, 4e-6, 600.0}, example("loam")},
        RunConfig{{1.5, 5e-6, 600.0}, ParameterSource::in_memory("1e-5 0 0.4 0 0 0\n")},
        RunConfig{{1.5, 5e-6, 600.0}, example("loam"), {Numerics::converged, 1e-10}},
        RunConfig{{1.5, 5e-6, 600.0}, example("loam"), {Numerics::converged, 1e-8}}}) {
    EXPECT_NE(PreparationKey::of(other), PreparationKey::of(config));
  }
  EXPECT_EQ(PreparationKey::of({{-1.5, 5e-6, 60.0}, example("loam")}), PreparationKey::of(config));
  // Texts in memory are the same parameter file by their characters, not
  // by where they are held.
  const auto in_memory = [](const char* text) {
    return PreparationKey::of({{1.5, 5e-6, 60.0}, ParameterSource::in_memory(text)});
  };
  EXPECT_EQ(in_memory("1e-5 0 0.4 0 0 0\n"), in_memory("1e-5 0 0.4 0 0 0\n"));
  EXPECT_NE(in_memory("1e-5 0 0.4 0 0 0\n"), in_memory("2e-5 0 0.4 0 0 0\n"));
}

// The question a thread asks of every run, whether it has the key of the
// preparation it used last, answers as comparing the run's own key does.
TEST(Sweep, AKeyIsFoundWithoutBuildingOneAsByComparingKeys) {
  const ParameterSource text = ParameterSource::in_memory("1e-5 0 0.4 0 0 0\n");
  const ParameterSource same_text = ParameterSource::in_memory("1e-5 0 0.4 0 0 0\n");
  const ParameterSource other_text = ParameterSource::in_memory("2e-5 0 0.4 0 0 0\n");
  const std::vector<RunConfig> configs = {
      {{1.5, 5e-6, 600.0}, example("loam")},
      {{1.5, 5e-6, 60.0}, example("loam")},
      {{-1.5, 5e-6, 60.0}, example("loam")},
      {{-1.5, 5e-6, std::nullopt}, example("loam")},
      {{1.5, 5e-6, std::nullopt}, example("loam")},
      {{1.5, 4e-6, 600.0}, example("loam")},
      {{1.5, 0.0, 600.0}, example("loam")},
      {{1.5, -0.0, 600.0}, example("loam")},
      {{1.5, 5e-6, 600.0}, example("sand")},
      {{1.5, 5e-6, 600.0}, text},
      {{1.5, 5e-6, 600.0}, same_text},
      {{1.5, 5e-6, 600.0}, other_text},
  };
  for (const RunConfig& a : configs) {
    const PreparationKey key = PreparationKey::of(a);
    for (const RunConfig& b : configs) {
      EXPECT_EQ(key.is_key_of(b.parameter_file, b.arguments), key == PreparationKey::of(b))
          << a.parameter_file.name << " " << a.arguments.wtd << " " << b.arguments.wtd;
    }
  }
}

// A sweep's numerics reach every run, and the runs table says which made
// each, with a converged run's estimate; a fixed run has none.
TEST(Sweep, EveryRunOfAConvergedSweepIsConverged) {
  SweepOptions options;
  options.threads = 2;
  options.numerics = {Numerics::converged, 1e-9};
  Sweep sweep(options);
  sweep.submit(std::vector<SweepRun>{sweep_run("a", "brooks-corey-loam", 5e-6),
                                     sweep_run("b", "brooks-corey-loam", 5e-6, 3600.0)});
  std::vector<RunResult> results;
  while (results.size() < 2) {
    for (RunResult& r : sweep.take(milliseconds(100))) results.push_back(std::move(r));
  }
  const auto cell = [](const RunResult& run, std::string_view name) {
    return run_columns()[run_column_index(name)].value(run);
  };
  for (const RunResult& run : results) {
    ASSERT_TRUE(run.ok()) << run.id;
    EXPECT_EQ(std::get<std::string_view>(cell(run, "numerics")), "converged");
    EXPECT_LE(std::get<double>(cell(run, "error_estimate")), 1e-9);
  }
  const RunResult fixed = record_run({{1.5, 5e-6, std::nullopt}, example("brooks-corey-loam")}, {});
  EXPECT_EQ(std::get<std::string_view>(cell(fixed, "numerics")), "fixed");
  EXPECT_TRUE(std::holds_alternative<std::monostate>(cell(fixed, "error_estimate")));
  EXPECT_NE(fixed.record.milestones->tp, results[0].record.milestones->tp);
}

// A run at given times: each row the single-time run at its time gives,
// numbered in the order given (not sorted), from the arguments of a table
// run; made by the sweep or alone.
TEST(Sweep, ARunAtGivenTimesHasTheRowOfEachSingleTimeRun) {
  const std::vector<double> times{2e5, 600.0, 3.6e4};
  SweepOptions options;
  options.threads = 2;
  Sweep sweep(options);
  sweep.submit(SweepRun{"aligned", example("loam"), RunArguments{1.5, 5e-6, std::nullopt}, times});
  const std::vector<RunResult> results = drain(sweep);
  ASSERT_EQ(results.size(), 1u);
  const RunResult alone = record_run_at({{1.5, 5e-6, std::nullopt}, example("loam")}, times, {});
  for (const RunResult* aligned : {&results[0], &alone}) {
    EXPECT_TRUE(aligned->ok());
    ASSERT_EQ(aligned->record.rows.size(), times.size());
    for (std::size_t k = 0; k < times.size(); ++k) {
      const RunResult single = record_run({{1.5, 5e-6, times[k]}, example("loam")}, {});
      ASSERT_EQ(single.record.rows.size(), 1u);
      const SolutionRow& row = aligned->record.rows[k];
      const SolutionRow& expected = single.record.rows[0];
      EXPECT_EQ(row.row, static_cast<int>(k) + 1);
      EXPECT_EQ(row.phase, expected.phase) << k;
      EXPECT_EQ(bits(row.time), bits(times[k]));
      EXPECT_EQ(bits(row.F), bits(expected.F)) << k;
      EXPECT_EQ(bits(row.z), bits(expected.z)) << k;
      EXPECT_EQ(bits(aligned->record.milestones->tw), bits(single.record.milestones->tw));
    }
  }
}

// Cancelled, no queued run starts: every run made is delivered, in order,
// and nothing after them. The client's work slows the runs down, so that
// the cancellation comes while most still wait.
TEST(Sweep, CancelledTheRunsNotStartedAreNeverMade) {
  SweepOptions options;
  options.threads = 2;
  std::atomic<std::size_t> made{0};
  options.finish = [&](RunResult&) -> std::optional<std::string> {
    ++made;
    std::this_thread::sleep_for(milliseconds(5));
    return std::nullopt;
  };
  Sweep sweep(options);
  constexpr int submitted = 200;
  for (int k = 0; k < submitted; ++k)
    sweep.submit(sweep_run("run" + std::to_string(k), "loam", 0.0));
  std::vector<RunResult> all;
  while (all.empty()) all = sweep.take(milliseconds(100));
  sweep.cancel();
  for (RunResult& result : drain(sweep)) all.push_back(std::move(result));
  EXPECT_LT(all.size(), static_cast<std::size_t>(submitted));
  EXPECT_EQ(made, all.size());
  for (std::size_t i = 0; i < all.size(); ++i) EXPECT_EQ(all[i].id, "run" + std::to_string(i));
  EXPECT_TRUE(sweep.take(milliseconds(0)).empty());
}

// A client that submits past the window gets the results that wait, at
// once, while the queue is still long: here the only thread holds the
// second run until the first has been taken.
TEST(Sweep, AClientThatSubmitsPastTheWindowIsNotKeptWaiting) {
  SweepOptions options;
  options.threads = 1;
  options.window = 2;
  std::atomic<bool> taken{false};
  options.finish = [&](RunResult& result) -> std::optional<std::string> {
    if (result.id == "run1") {
      while (!taken) std::this_thread::sleep_for(milliseconds(1));
    }
    return std::nullopt;
  };
  Sweep sweep(options);
  for (int k = 0; k < 4; ++k) sweep.submit(sweep_run("run" + std::to_string(k), "loam", 0.0));
  const auto start = std::chrono::steady_clock::now();
  std::vector<RunResult> first = sweep.take(std::chrono::seconds(60));
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(30));
  taken = true;
  for (RunResult& result : drain(sweep)) first.push_back(std::move(result));
  ASSERT_EQ(first.size(), 4u);
  for (std::size_t i = 0; i < first.size(); ++i) EXPECT_EQ(first[i].id, "run" + std::to_string(i));
}

// The client's work runs on the thread that made the run, before it is
// delivered; its failure, returned or thrown, is the run's finish_error.
TEST(Sweep, TheClientsWorkOnAFinishedRunAndItsFailure) {
  SweepOptions options;
  options.threads = 4;
  options.record.report = true;
  const std::thread::id caller = std::this_thread::get_id();
  std::atomic<bool> on_caller{false};
  options.finish = [&](RunResult& result) -> std::optional<std::string> {
    if (std::this_thread::get_id() == caller) on_caller = true;
    result.report.clear();
    if (result.id == "refused") return "no room";
    if (result.id == "thrown") throw std::runtime_error("gone");
    return std::nullopt;
  };
  Sweep sweep(options);
  for (const char* id : {"kept", "refused", "thrown"})
    sweep.submit(sweep_run(id, "sand", 5e-6, 60.0));
  const std::vector<RunResult> results = drain(sweep);
  ASSERT_EQ(results.size(), 3u);
  EXPECT_FALSE(results[0].finish_error);
  EXPECT_EQ(results[1].finish_error, "no room");
  EXPECT_EQ(results[2].finish_error, "gone");
  for (const RunResult& result : results) {
    EXPECT_TRUE(result.ok());
    EXPECT_EQ(result.report, "");
  }
  EXPECT_FALSE(on_caller);
}

#if defined(__linux__)
// A process limited to some CPUs (taskset, a scheduler's allocation) gets
// one thread for each of them by default, not one for every CPU.
TEST(Sweep, TheDefaultThreadsAreTheCpusTheProcessMayRunOn) {
  cpu_set_t before;
  ASSERT_EQ(sched_getaffinity(0, sizeof before, &before), 0);
  EXPECT_EQ(hardware_threads(), static_cast<std::size_t>(CPU_COUNT(&before)));
  int first = 0;
  while (!CPU_ISSET(first, &before)) ++first;
  cpu_set_t one;
  CPU_ZERO(&one);
  CPU_SET(first, &one);
  ASSERT_EQ(sched_setaffinity(0, sizeof one, &one), 0);
  const std::size_t threads = hardware_threads();
  sched_setaffinity(0, sizeof before, &before);
  EXPECT_EQ(threads, 1u);
}
#endif

}  // namespace
}  // namespace kolvat
