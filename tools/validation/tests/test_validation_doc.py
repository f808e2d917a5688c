"""docs/validation.md and web/validation.json say what the stored tables say."""

import subprocess
import sys

from conftest import TOOLS


def test_the_doc_and_the_page_data_match_the_stored_numbers():
    done = subprocess.run([sys.executable, str(TOOLS / "write_doc.py"), "--check"],
                          capture_output=True, text=True)
    assert done.returncode == 0, done.stderr
