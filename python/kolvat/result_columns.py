"""The columns of a sweep's results, by the engine's result schema: the
batch tool's runs.csv and rows.csv and the tables of kolvat.sweep, in their
order, with each column's unit, meaning and type (text, integer, real or
letter); and the units the report and the pictures show.

Generated from src/sweep/result_schema.cpp by
python/tools/write_result_columns.py: do not edit, run that script again.
"""

RUN_COLUMNS = (
    "id", "soil", "wtd_m", "rain_m_s", "setim_s", "status", "code", "message", "ponding",
    "tp_s", "to_s", "zsat_m", "tw_s", "cumfw_m", "warnings", "curves", "numerics",
    "error_estimate", "rel_diff_tp_s", "rel_diff_to_s", "rel_diff_tw_s", "rel_diff_cumfw_m",
)
ROW_COLUMNS = (
    "id", "row", "phase", "time_s", "F_m", "f_m_s", "z_m",
)

# A storm run's own columns, after RUN_COLUMNS wherever storms are run, and
# the columns of its rows (a batch folder's storm_rows.csv).
STORM_RUN_COLUMNS = (
    "storm", "depression_storage_m", "ponding_intervals", "first_ponding_s", "end_s",
    "total_rain_m", "total_F_m", "total_runoff_m", "end_storage_m",
)
STORM_ROW_COLUMNS = (
    "id", "time_s", "event", "phase", "rain_m_s", "f_m_s", "F_m", "storage_m", "runoff_m_s",
    "cum_runoff_m", "cum_rain_m", "z_m", "error_estimate",
)

# The runs table's columns by their role: what a run was asked for, and the
# milestones of its solution (Run.summary).
INPUT_COLUMNS = (
    "soil", "wtd_m", "rain_m_s", "setim_s",
)
MILESTONE_COLUMNS = (
    "tp_s", "to_s", "zsat_m", "tw_s", "cumfw_m",
)

# name: (unit, meaning, type)
RUN_COLUMN_INFO = {
    "id": ("", "the run's id", "text"),
    "soil": ("", "the soil: the manifest's soil field, or the name of a Python sweep's soil", "text"),
    "wtd_m": ("m", "the depth of the water table as given; empty when the arguments did not read", "real"),
    "rain_m_s": ("m/s", "the rainfall intensity; 0 for a surface ponded from the start; empty for a storm run", "real"),
    "setim_s": ("s", "the one time of a single-time run; empty for a table or given times", "real"),
    "status": ("", "ok, no_bracket, not_converged, read_error, write_error, invalid_soil (a soil that breaks a rule, not run), not_solved (a converged run whose equations could not be solved to the tolerance) or failed", "text"),
    "code": ("", "kolvat's exit status for the run (1 for a run that failed, 2 for invalid_soil)", "integer"),
    "message": ("", "why the run ended early: the search, the diagnostic, or the soil's errors; empty when ok", "text"),
    "ponding": ("", "from_start (rain 0: ponded from the start), during_rain (the rain exceeds the saturated conductivity and ponds at tp_s), never (all the rain infiltrates), saturated (the water table at the surface); empty when the run ended before", "text"),
    "tp_s": ("s", "time to ponding; empty where the surface never ponds", "real"),
    "to_s": ("s", "shift time of the ponded solution; empty where the surface never ponds", "real"),
    "zsat_m": ("m", "depth to the top of the saturated zone", "real"),
    "tw_s": ("s", "time the wetting front reaches zsat; a storm run's is empty where the front does not reach zsat within the run", "real"),
    "cumfw_m": ("m", "cumulative infiltration at tw", "real"),
    "warnings": ("", "the parameter warnings, as printed, then the input checks' findings of the soil and the water table, joined with \"; \"", "text"),
    "curves": ("", "read (the file's retention and conductivity records were read), off_by_water_table (the file has a water-table record, but a depth outside [0, 10) m switched its curves off: the soil ran without them) or none (the file has no water-table record, hence no curves); empty when the file did not read", "text"),
    "numerics": ("", "the numerics that solved the run: fixed (the 20-point rule of kolvat's report) or converged (the model's equations solved to a relative tolerance)", "text"),
    "error_estimate": ("", "a converged run's relative error estimate, the largest of its milestones' and its rows' F, f and z; empty for the fixed rule", "real"),
    "rel_diff_tp_s": ("", "numerics both: (fixed - converged) / converged of tp_s; empty otherwise", "real"),
    "rel_diff_to_s": ("", "numerics both: the same of to_s", "real"),
    "rel_diff_tw_s": ("", "numerics both: the same of tw_s", "real"),
    "rel_diff_cumfw_m": ("", "numerics both: the same of cumfw_m", "real"),
}
ROW_COLUMN_INFO = {
    "id": ("", "the run's id", "text"),
    "row": ("", "the row's number in its run, from 1", "integer"),
    "phase": ("", "A rain-limited, B ponded, C saturated", "letter"),
    "time_s": ("s", "time since the rain began", "real"),
    "F_m": ("m", "cumulative infiltration", "real"),
    "f_m_s": ("m/s", "infiltration rate", "real"),
    "z_m": ("m", "depth of the wetting front", "real"),
}
STORM_RUN_COLUMN_INFO = {
    "storm": ("", "the storm: the manifest's storm field, a storm file; empty for a constant rain", "text"),
    "depression_storage_m": ("m", "the surface water a storm run holds before any runs off; empty for a constant rain", "real"),
    "ponding_intervals": ("", "how many times the surface ponded during the storm run", "integer"),
    "first_ponding_s": ("s", "when the surface first ponded; empty where it never ponded", "real"),
    "end_s": ("s", "the storm run's end, where its totals are", "real"),
    "total_rain_m": ("m", "the rain fallen by the end", "real"),
    "total_F_m": ("m", "the water infiltrated by the end", "real"),
    "total_runoff_m": ("m", "the water run off by the end", "real"),
    "end_storage_m": ("m", "the surface storage at the end", "real"),
}
STORM_ROW_COLUMN_INFO = {
    "id": ("", "the run's id", "text"),
    "time_s": ("s", "time since the storm's clock began", "real"),
    "event": ("", "why the row is there: start, step (a step's rain begins), ponding_start, ponding_end (the surface storage is gone), storage_full (the depression storage is full), front_at_zsat (tw), requested (a time asked for), end", "text"),
    "phase": ("", "A rain-limited, B ponded, C saturated", "letter"),
    "rain_m_s": ("m/s", "the rain from this time on", "real"),
    "f_m_s": ("m/s", "infiltration rate from this time on", "real"),
    "F_m": ("m", "cumulative infiltration", "real"),
    "storage_m": ("m", "surface storage", "real"),
    "runoff_m_s": ("m/s", "runoff rate from this time on", "real"),
    "cum_runoff_m": ("m", "cumulative runoff", "real"),
    "cum_rain_m": ("m", "cumulative rain; cum_rain_m = F_m + storage_m + cum_runoff_m", "real"),
    "z_m": ("m", "depth of the wetting front", "real"),
    "error_estimate": ("", "a converged run's relative error estimate of the row; 0 for the fixed rule", "real"),
}

# The units rain and times may be given in: how many of each rain unit make
# one m/s, how many s each time unit is (the sweep layer's unit conversions).
RAIN_UNITS = {"m/s": 1.0, "cm/h": 360000.0, "mm/h": 3600000.0, "mm/d": 86400000.0, "in/h": 141732.28346456692}
TIME_UNITS = {"s": 1.0, "min": 60.0, "h": 3600.0, "d": 86400.0}

# The report's units: time in h, depths and F in cm, rates in cm/h.
SECONDS_PER_HOUR = 3600.0
CM_PER_M = 100.0
CM_H_PER_M_S = 360000.0
