"""The engine module `kolvat._kolvat` of a build, loaded on its own (not
through the package, whose generated files the scripts beside this one
rewrite), from the first `kolvat` folder on PYTHONPATH that holds it."""

import importlib.machinery
import importlib.util
import sys
from pathlib import Path


def built_engine():
    for entry in sys.path:
        for path in sorted((Path(entry or ".") / "kolvat").glob("_kolvat*.so")):
            loader = importlib.machinery.ExtensionFileLoader("_kolvat", str(path))
            spec = importlib.util.spec_from_loader("_kolvat", loader)
            module = importlib.util.module_from_spec(spec)
            loader.exec_module(module)
            return module
    raise SystemExit("no kolvat/_kolvat module on PYTHONPATH: set it to a build's python folder")
