"""The validation tools on sys.path; the engine's tests skip without the
compiled module or scipy."""

import sys
from pathlib import Path

TOOLS = Path(__file__).resolve().parents[1]
sys.path.insert(0, str(TOOLS))
