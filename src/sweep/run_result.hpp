#pragma once
// Everything a sweep gives back of one run: its id, the record of its
// outcome, milestones, warnings and rows, its report when asked for, and
// the reason it could not be made at all.

#include <optional>
#include <string>
#include <vector>

#include "infiltration/storm_run.hpp"
#include "run/run_arguments.hpp"
#include "run/run_record.hpp"

namespace kolvat {

// What a run was asked for, as the results list it.
struct RunInputs {
  std::string soil;  // as its client names it: a manifest's soil, a Python soil's name
  std::optional<RunArguments> arguments;  // nothing when they did not read
};

// What a storm run was asked for besides its soil and water table, and what
// it gave.
struct StormRecord {
  std::string storm;                // as its client names it: a manifest's storm file
  double depression_storage = 0.0;  // m
  std::optional<StormRun> run;      // nothing when the run ended before it
};

struct [[nodiscard]] RunResult {
  std::string id;
  RunRecord record;
  std::string report;  // kolvat's standard output, when the sweep renders reports
  // Why the run could not be made (out of memory); the record is then empty.
  std::optional<std::string> failure;
  // Why the client's own work on the finished run failed (a report file
  // that could not be written).
  std::optional<std::string> finish_error;
  RunInputs inputs;  // set by a sweep
  // What the client's own work made of the finished run on the thread that
  // made it, for the client to write as it takes the result, so that the
  // one thread taking results does not render them all (the batch: the
  // run's lines of rows.csv and its fields of runs.csv).
  std::vector<std::string> client_texts;
  // A sweep that compares with the converged numerics (numerics "both"):
  // the converged run's milestones beside this fixed run's.
  std::optional<Milestones> converged_milestones = std::nullopt;
  // A storm run's own (its rows are there, not in record.rows); nothing for
  // a run of constant rain.
  std::optional<StormRecord> storm = std::nullopt;

  bool ok() const { return !failure && record.outcome.ok(); }
};

// What is recorded of a run besides its values.
struct RecordOptions {
  bool report = false;     // render the report, byte for byte as kolvat prints it
  bool search_on = false;  // at a missing bracket, search on as an answered pause would
  // Run a soil that breaks a rule of the input checks, its findings then
  // among the warnings; without, the run ends as invalid_soil.
  bool run_invalid_soil = false;
};

}  // namespace kolvat
