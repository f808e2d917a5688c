"""The files made from the engine's result schema are those the schema makes
now: the package's kolvat/result_columns.py and docs/result-columns.md; and
the tables of a sweep have the schema's columns, in its order."""

import subprocess
import sys

import pytest

from conftest import EXAMPLES, SOURCE_DIR

kolvat = pytest.importorskip("kolvat")
engine = pytest.importorskip("kolvat._kolvat")


def test_the_generated_files_are_current():
    script = SOURCE_DIR / "python" / "tools" / "write_result_columns.py"
    done = subprocess.run([sys.executable, str(script), "--check"], capture_output=True,
                          text=True, timeout=60)
    assert done.returncode == 0, done.stderr


def test_the_tables_have_the_schemas_columns():
    schema = engine.result_schema()
    runs, rows = kolvat.sweep([EXAMPLES / "loam"], wtd=[1.5], rain=[5e-6], pandas=False)
    assert tuple(runs) == tuple(c[0] for c in schema["runs"]) == kolvat.RUN_COLUMNS
    assert tuple(rows) == tuple(c[0] for c in schema["rows"]) == kolvat.ROW_COLUMNS
    types = {"text": "U", "integer": "i", "real": "f", "letter": "U"}
    for table, columns in ((runs, schema["runs"]), (rows, schema["rows"])):
        for name, unit, meaning, kind in columns:
            assert table[name].dtype.kind == types[kind], name
            assert meaning and (unit == "" or name.endswith("_" + unit.replace("/", "_")))
