"""The columns of a sweep's results, by the engine's result schema: the
batch tool's runs.csv and rows.csv and the tables of kolvat.sweep, in their
order, with each column's unit, meaning and type (text, integer, real or
letter); and the units the report and the pictures show.

Generated from src/sweep/result_schema.cpp by
python/tools/write_result_columns.py: do not edit, run that script again.
"""

RUN_COLUMNS = (
    "id", "status", "code", "message", "tp_s", "to_s", "zsat_m", "tw_s", "cumfw_m", "warnings",
)
ROW_COLUMNS = (
    "id", "row", "phase", "time_s", "F_m", "f_m_s", "z_m",
)

# name: (unit, meaning, type)
RUN_COLUMN_INFO = {
    "id": ("", "the run's id", "text"),
    "status": ("", "ok, no_bracket, not_converged, read_error, write_error, invalid_soil (a soil that breaks a rule, not run) or failed", "text"),
    "code": ("", "kolvat's exit status for the run (1 for a run that failed, 2 for invalid_soil)", "integer"),
    "message": ("", "why the run ended early: the search, the diagnostic, or the soil's errors; empty when ok", "text"),
    "tp_s": ("s", "time to ponding; 0 without ponding", "real"),
    "to_s": ("s", "shift time of the ponded solution; 0 without ponding", "real"),
    "zsat_m": ("m", "depth to the top of the saturated zone", "real"),
    "tw_s": ("s", "time the wetting front reaches zsat", "real"),
    "cumfw_m": ("m", "cumulative infiltration at tw", "real"),
    "warnings": ("", "the parameter warnings, as printed, then the input checks' findings of the soil and the water table, joined with \"; \"", "text"),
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

# The report's units: time in h, depths and F in cm, rates in cm/h.
SECONDS_PER_HOUR = 3600.0
CM_PER_M = 100.0
CM_H_PER_M_S = 360000.0
