/*
 * Turns a command line into one of three commands, running a manifest, writing a grid's manifest
 * or joining shard folders, and into an exit status. The add_ functions bind each subcommand's
 * options to a plain struct, which parsing fills and the matching command then reads, so
 * registering, parsing and running must follow in that order. Expected failures become an Outcome
 * inside the grid and merge commands; whatever else escapes a command is caught in batch_main, so
 * both paths end in ended().
 */
#include "batch/batch_cli.hpp"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>
#include <functional>
#include <iterator>
#include <new>
#include <span>
#include <string>
#include <vector>

#include "batch/failures.hpp"
#include "batch/grid.hpp"
#include "batch/outcome.hpp"
#include "batch/run_command.hpp"
#include "batch/shard_merge.hpp"
#include "kolvat_version.hpp"
#include "sweep/unit_conversions.hpp"

#if defined(_WIN32)
#include <fcntl.h>
#include <io.h>
#endif

namespace kolvat::batch {

namespace {

// The names of a list of units, for an option's check, and as its help
// text lists them: "s (the default), min, h or d".
std::vector<std::string> unit_names(std::span<const Unit> units) {
  // Keeps the order of the list, because add_choice hands back an index into these names that its
  // callers use on the units themselves.
  std::vector<std::string> names;
  for (const Unit& unit : units) names.emplace_back(unit.name);
  return names;
}

// The first unit is called the default by position alone, so the order of the list must agree with
// the default held in the option structs. A single unit gets no separator, and two are joined by "
// or ".
std::string unit_list(std::span<const Unit> units) {
  std::string text;
  for (std::size_t k = 0; k < units.size(); ++k) {
    if (k != 0) text += k + 1 == units.size() ? " or " : ", ";
    text += units[k].name;
    if (k == 0) text += " (the default)";
  }
  return text;
}

// An option that takes one of `words`, checked as CLI11 checks a member of
// a set; `chosen` is given the index of the word.
template <class Words>
CLI::Option* add_choice(CLI::App* app, const std::string& name, const Words& words,
                        std::function<void(std::size_t)> chosen, const std::string& help) {
  // A copy, captured by value below: the callback runs during parsing, after this function has
  // returned and a temporary list such as that of unit_names is gone.
  const std::vector<std::string> names(std::begin(words), std::end(words));
  return app
      ->add_option_function<std::string>(
          name,
          [names, chosen = std::move(chosen)](const std::string& word) {
            // CLI11 runs the membership check before this callback, so the search finds the word
            // and the index is within the list.
            chosen(static_cast<std::size_t>(std::find(names.begin(), names.end(), word) -
                                            names.begin()));
          },
          help)
      ->check(CLI::IsMember(names));
}

// The options are bound by reference, so `options` must stay in place until parsing is over. An
// option that is not given leaves its field at the struct's own default.
void add_run(CLI::App& app, RunOptions& options) {
  CLI::App* run = app.add_subcommand("run", "Run every line of a manifest into a folder");
  run->add_option("manifest", options.manifest,
                  "CSV file with the header id,soil,wtd,rain,setim (and storm, "
                  "depression_storage for storm runs)")
      ->required();
  run->add_option("--out", options.out, "Folder for runs.csv, rows.csv and reports/")->required();
  // Both ends of the range are allowed; 0 is refused while parsing.
  run->add_option("--jobs", options.jobs, "Threads (default: one per CPU the process may run on)")
      ->check(CLI::Range(std::size_t{1}, std::size_t{4096}));
  run->add_flag("--reports", options.reports, "Write each run's report to reports/ID.txt");
  // The type name only changes what the help shows; it checks nothing about the text given.
  run->add_option("--shard", options.shard, "Run only runs K, K+N, K+2N, ... (K from 1 to N)")
      ->type_name("K/N");
  run->add_flag("--resume", options.resume, "Continue the batch in the folder");
  // The index is cast straight to the enumeration, so the names must stand in the order of its
  // values. The same holds for --numerics below.
  add_choice(
      run, "--on-bracket", on_bracket_names,
      [&options](std::size_t k) { options.on_bracket = static_cast<OnBracket>(k); },
      "At a missing bracket: end the run (stop) or search on (continue)");
  run->add_flag("--allow-invalid-soil", options.allow_invalid_soil,
                "Run a soil that breaks a rule of the input checks, its findings in the warnings "
                "column, instead of refusing it as invalid_soil");
  run->add_flag("--quiet", options.quiet, "No progress line");
  // The delimiter splits one word into several values: 600,3600,86400 gives three times.
  run->add_option("--times", options.times,
                  "Every run's rows at these times (s), e.g. 600,3600,86400, so that runs line "
                  "up; the manifest's setim fields stay empty")
      ->delimiter(',');
  add_choice(
      run, "--time-unit", unit_names(time_units()),
      [&options](std::size_t k) { options.time_unit = time_units()[k]; },
      "The unit of --times: " + unit_list(time_units()) + "; the files are in s");
  add_choice(
      run, "--numerics", numerics_names,
      [&options](std::size_t k) { options.numerics = static_cast<NumericsChoice>(k); },
      "fixed: the 20-point rule of kolvat's report (the default); converged: the "
      "model's equations solved to --tolerance, each run's error_estimate in runs.csv; "
      "both: the fixed runs with their milestones' relative differences from the "
      "converged ones (the rel_diff_ columns)");
  run->add_flag("--no-step-rows", options.no_step_rows,
                "Storm runs: no row at each step's start, only at the storm's other events and "
                "at --times (a long storm's runs then cost a search per ponding, not per step)");
  run->add_option("--tolerance", options.tolerance,
                  "The relative tolerance of --numerics converged, from 1e-14 to 1e-3 "
                  "(default 1e-10)")
      ->check(CLI::Range(1e-14, 1e-3));
}

struct GridOptions {
  GridAxes axes;
  std::string output;  // empty: standard output
};

// Numbers and units are stored side by side without conversion, since --rain-unit may come after
// --rain on the command line. Neither --rain nor --storm is marked as required, as either can
// stand without the other.
void add_grid(CLI::App& app, GridOptions& options) {
  GridAxes& axes = options.axes;
  CLI::App* grid = app.add_subcommand("grid", "Write the manifest of a cartesian product");
  grid->add_option("-o,--output", options.output,
                   "Write the manifest to this file (default: standard output), soil paths "
                   "relative to its folder");
  // No delimiter here or at --storm: a comma stays part of a path, and several paths are given as
  // separate words.
  grid->add_option("--soil", axes.soils, "Parameter files or folders holding kolvat.iso")
      ->required();
  grid->add_option("--wtd", axes.wtds, "Water-table depths (m), e.g. 0.5,1,1.5")
      ->required()
      ->delimiter(',');
  grid->add_option("--rain", axes.rains, "Rainfall intensities (m/s)")->delimiter(',');
  grid->add_option("--setim", axes.setims, "Times (s) of the rains' runs; without them, table runs")
      ->delimiter(',');
  grid->add_option("--storm", axes.storms,
                   "Storm files (CSV, header time_UNIT,rain_UNIT), beside or in place of --rain");
  grid->add_option("--depression-storage", axes.depression_storages,
                   "Depression storages (m) of the storm runs, e.g. 0,0.002 (default 0)")
      ->delimiter(',');
  add_choice(
      grid, "--rain-unit", unit_names(rain_units()),
      [&axes](std::size_t k) { axes.rain_unit = rain_units()[k]; },
      "The unit of the rains: " + unit_list(rain_units()) + "; the manifest is in m/s");
  add_choice(
      grid, "--time-unit", unit_names(time_units()),
      [&axes](std::size_t k) { axes.time_unit = time_units()[k]; },
      "The unit of the times: " + unit_list(time_units()) + "; the manifest is in s");
}

struct MergeOptions {
  std::vector<std::string> folders;
  std::string out;
};

void add_merge(CLI::App& app, MergeOptions& options) {
  CLI::App* merge = app.add_subcommand("merge", "Join the shard folders of one manifest");
  merge->add_option("folders", options.folders, "The folders of shards 1/N to N/N")->required();
  merge->add_option("--out", options.out, "Folder for the joined batch")->required();
}

// The manifest written whole to `path` or not at all: through a temporary
// file renamed into place.
void write_grid_file(const GridAxes& axes, const std::string& path) {
  namespace fs = std::filesystem;
  // Beside the target, so that the rename stays within one file system: grid.csv is written as
  // grid.csv.tmp first.
  const std::string temporary = path + ".tmp";
  // Binary mode keeps the line ends as written on Windows too.
  std::FILE* file = std::fopen(temporary.c_str(), "wb");
  if (file == nullptr) {
    throw GridError(path + ": " + std::strerror(errno));
  }
  try {
    // Made absolute first because a bare name has no parent: grid.csv in /work gives /work, where
    // the relative path alone would give an empty folder.
    write_grid(axes, file, fs::absolute(path).parent_path());
  } catch (...) {
    // Any exception, not just GridError, must close and remove the temporary file before it
    // travels on to the caller.
    std::fclose(file);
    std::remove(temporary.c_str());
    throw;
  }
  std::error_code error;
  // Closing flushes what is still buffered, so a full disk may show only here; the result is
  // therefore tested before the rename can replace an existing manifest.
  if (std::fclose(file) != 0) {
    std::remove(temporary.c_str());
    throw GridError(path + ": " + std::strerror(errno));
  }
  // The error_code form does not throw on a failed rename, which leaves room to remove the
  // temporary file and report a GridError like the other failures.
  fs::rename(temporary, path, error);
  if (error) {
    std::remove(temporary.c_str());
    throw GridError(path + ": " + error.message());
  }
}

Outcome grid_command(const GridOptions& options) {
#if defined(_WIN32)
  // The manifest has LF line ends on every platform, so that its bytes
  // (and their hash, which --resume checks) do not depend on where it
  // was made.
  _setmode(_fileno(stdout), _O_BINARY);
#endif
  try {
    if (options.output.empty()) {
      write_grid(options.axes, stdout, standard_output_folder());
    } else {
      write_grid_file(options.axes, options.output);
    }
    return {};
  } catch (const GridError& error) {
    return refused(error.what(), "kolvat-batch grid");
  }
}

// A Refusal and a FileError end differently: the first goes through refused(), the second carries
// status_failed and builds its own line with the command's name.
Outcome merge_command(const MergeOptions& options) {
  try {
    merge_shards(options.folders, options.out);
    return {};
  } catch (const Refusal& error) {
    return refused(error.what(), "kolvat-batch merge");
  } catch (const FileError& error) {
    return {status_failed, std::string("kolvat-batch merge: ") + error.what() + "\n"};
  }
}

// Merge is what remains after the two tests, which holds because exactly one subcommand is
// required. A further subcommand needs its own test before the last line, or it would run as a
// merge.
Outcome command(const CLI::App& app, const RunOptions& run, const GridOptions& grid,
                const MergeOptions& merge) {
  if (app.got_subcommand("run")) return run_command(run);
  if (app.got_subcommand("grid")) return grid_command(grid);
  return merge_command(merge);
}

}  // namespace

int batch_main(int argc, char** argv) {
  CLI::App app("Many kolvat runs at once, from a manifest of runs", "kolvat-batch");
  app.set_version_flag("--version", std::string("kolvat-batch ") + version_text);
  app.require_subcommand(1);
  // These must outlive both parsing and the command, as the app keeps references to their fields.
  RunOptions run;
  GridOptions grid;
  MergeOptions merge;
  add_run(app, run);
  add_grid(app, grid);
  add_merge(app, merge);
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& error) {
    // CLI11 also throws for --help and --version; exit() prints the text and returns 0 for those.
    // Its various nonzero codes all become status_refused.
    const int status = app.exit(error);
    return status == 0 ? 0 : status_refused;
  }
  // Whatever the commands did not foresee still ends with a diagnostic and
  // the status of a refusal, never with an abort.
  try {
    return ended(command(app, run, grid, merge));
  } catch (const std::bad_alloc&) {
    // Caught before std::exception, its base class, to give a fixed message instead of what().
    return ended(refused("out of memory"));
  } catch (const std::exception& error) {
    return ended(refused(error.what()));
  }
}

}  // namespace kolvat::batch
