"""The build steps of the Python package that pyproject.toml cannot state:
the version, CMake's project version; the extension kolvat._kolvat and the
executables kolvat and kolvat-batch, built by the project's own CMake for
the interpreter that runs this (pip's); the shipped soils copied into the
package (kolvat/soils/NAME/kolvat.iso and its README.md); and, as the
wheel's data, the executables in bin, their man pages (the version written
in by CMake) in share/man/man1 and the shipped soils in
share/kolvat/examples, where kolvat-batch looks for example:NAME beside its
bin.

What the build needs is checked before anything is compiled: a missing
piece stops it at once, named with the Debian package that gives it.
"""

import os
import re
import shutil
import subprocess
import sys
import sysconfig
from pathlib import Path

from setuptools import Extension, setup
from setuptools.command.build_ext import build_ext
from setuptools.command.build_py import build_py

try:
    from setuptools.command.install_data import install_data
except ImportError:  # setuptools before 69: distutils' own, which setuptools provides
    from distutils.command.install_data import install_data

ROOT = Path(__file__).resolve().parent
EXAMPLES = ROOT / "examples"
# The man pages, by where the CMake build writes them.
MAN_PAGES = ["man/kolvat.1", "man/kolvat-batch.1"]
# The executables, by where the CMake build puts them.
EXECUTABLES = {"kolvat": Path("kolvat"), "kolvat-batch": Path("src") / "batch" / "kolvat-batch"}


def _project_version() -> str:
    """CMake's project version, the one version of kolvat (CMakeLists.txt's
    project(kolvat VERSION ...))."""
    found = re.search(r"^project\(kolvat VERSION (\d+\.\d+\.\d+)\b",
                      (ROOT / "CMakeLists.txt").read_text(), re.MULTILINE)
    if not found:
        sys.exit("error: CMakeLists.txt names no project(kolvat VERSION MAJOR.MINOR.PATCH)")
    return found.group(1)


VERSION = _project_version()


# Where each missing piece comes from.
_FOR_DEBIAN_PYTHON = ("with Debian's /usr/bin/python3: apt-get install {package}, then "
                      "/usr/bin/python3 -m venv --system-site-packages ENV and "
                      "ENV/bin/pip install --no-build-isolation .; with another interpreter: "
                      "pip install {module} from a package index it reaches")


def _importable(module: str) -> bool:
    try:
        __import__(module)
    except ImportError:
        return False
    return True


def _missing_pieces():
    """(what, how to get it) for each piece this interpreter's build lacks."""
    missing = []
    if shutil.which("cmake") is None:
        missing.append(("CMake 3.25 or newer", "Debian: apt-get install cmake"))
    # bdist_wheel, which pip runs (dist_info too, for the metadata), comes
    # from wheel before setuptools 70.
    if not _importable("setuptools.command.bdist_wheel") and not _importable("wheel"):
        missing.append(("the Python package wheel (pip's bdist_wheel)",
                        _FOR_DEBIAN_PYTHON.format(package="python3-wheel", module="wheel")))
    if not _importable("numpy"):
        missing.append(("numpy, which the package runs on",
                        _FOR_DEBIAN_PYTHON.format(package="python3-numpy", module="numpy")))
    include = Path(sysconfig.get_paths()["include"])
    if not (include / "Python.h").is_file():
        missing.append((f"the Python headers ({include}/Python.h)",
                        "Debian: apt-get install python3-dev (for /usr/bin/python3)"))
    return missing


def _check_build_needs() -> None:
    """Stops a wheel's build at once when a piece is missing, naming each
    (pybind11 is CMake's to find: the Python package or Debian's
    pybind11-dev)."""
    if {"bdist_wheel", "dist_info", "editable_wheel", "build_ext"}.isdisjoint(sys.argv):
        return
    missing = _missing_pieces()
    if missing:
        sys.exit(f"error: building kolvat for {sys.executable} needs what it lacks:\n" +
                 "".join(f"  - {what}: {how}\n" for what, how in missing) +
                 f"(check an interpreter with: {sys.executable} -c "
                 "\"import numpy, setuptools, wheel\")")


def _pybind11_cmake_dir():
    """pybind11's CMake files from its Python package, when this interpreter
    has it; else None, and CMake looks for Debian's pybind11-dev."""
    try:
        import pybind11
    except ImportError:
        return None
    return pybind11.get_cmake_dir()


def _parallel_jobs() -> str:
    """The processors this build may use (the affinity mask, as `taskset`
    sets it), unless CMAKE_BUILD_PARALLEL_LEVEL says."""
    given = os.environ.get("CMAKE_BUILD_PARALLEL_LEVEL")
    if given:
        return given
    try:
        return str(len(os.sched_getaffinity(0)))
    except AttributeError:
        return str(os.cpu_count() or 1)


class CMakeExtension(Extension):
    def __init__(self, name: str) -> None:
        super().__init__(name, sources=[])


def _cmake_build_dir(command) -> Path:
    return Path(command.get_finalized_command("build_ext").build_temp).resolve() / "cmake"


class BuildWithCMake(build_ext):
    """Configures the project for this interpreter (-DPython3_EXECUTABLE)
    without its tests, builds the module and the executables, and puts the
    module where the wheel takes it from."""

    def build_extension(self, ext: Extension) -> None:
        cmake = shutil.which("cmake")
        build_dir = _cmake_build_dir(self)
        configure = [cmake, "-S", str(ROOT), "-B", str(build_dir),
                     "-DCMAKE_BUILD_TYPE=Release", "-DKOLVAT_BUILD_TESTS=OFF",
                     "-DKOLVAT_BUILD_DIGEST=OFF", "-DKOLVAT_BUILD_PYTHON=ON",
                     f"-DPython3_EXECUTABLE={sys.executable}"]
        pybind11_dir = _pybind11_cmake_dir()
        if pybind11_dir:
            configure.append(f"-Dpybind11_DIR={pybind11_dir}")
        if shutil.which("ninja") and not (build_dir / "CMakeCache.txt").exists():
            configure += ["-G", "Ninja"]
        subprocess.run(configure, check=True)
        targets = ["_kolvat", "kolvat"]
        if (build_dir / "src" / "batch").is_dir():  # configured when CLI11 is found
            targets.append("kolvat-batch")
        else:
            print("kolvat: CLI11 not found (Debian: libcli11-dev): kolvat-batch is not installed",
                  file=sys.stderr)
        subprocess.run([cmake, "--build", str(build_dir), "--parallel", _parallel_jobs(),
                        "--target", *targets], check=True)
        target = Path(self.get_ext_fullpath(ext.name))
        built = build_dir / "python" / "kolvat" / target.name
        if not built.is_file():
            raise RuntimeError(f"CMake built no {built} for {sys.executable}")
        target.parent.mkdir(parents=True, exist_ok=True)
        shutil.copyfile(built, target)


class BuildWithSoils(build_py):
    """The pure-Python package, and the shipped soils and the stored
    validation tables in it."""

    def run(self) -> None:
        super().run()
        (Path(self.build_lib) / "kolvat" / "_version.py").write_text(
            f"# Written by the build from CMake's project version.\n__version__ = \"{VERSION}\"\n")
        soils = Path(self.build_lib) / "kolvat" / "soils"
        for parameter_file in sorted(EXAMPLES.glob("*/kolvat.iso")):
            folder = soils / parameter_file.parent.name
            folder.mkdir(parents=True, exist_ok=True)
            for name in ("kolvat.iso", "README.md"):
                shutil.copyfile(parameter_file.parent / name, folder / name)
        tables = Path(self.build_lib) / "kolvat" / "validation_data"
        tables.mkdir(parents=True, exist_ok=True)
        for name in ("reference.csv", "comparison.csv"):  # for kolvat.validation
            shutil.copyfile(ROOT / "tools" / "validation" / name, tables / name)


class InstallWithExecutables(install_data):
    """The wheel's data: the shipped soils (listed below), and what the
    CMake build made: the executables into bin, the man pages (their
    version written in) into share/man/man1."""

    def run(self) -> None:
        build_dir = _cmake_build_dir(self)
        built = [str(build_dir / path) for path in EXECUTABLES.values()
                 if (build_dir / path).is_file()]
        pages = [str(build_dir / page) for page in MAN_PAGES]
        self.data_files = list(self.data_files or []) + [("bin", built), ("share/man/man1", pages)]
        super().run()


def _shipped_soil_data():
    """(share/kolvat/examples/NAME, its files) for each shipped soil."""
    return [(f"share/kolvat/examples/{folder.name}",
             [str(path.relative_to(ROOT)) for path in sorted(folder.iterdir()) if path.is_file()])
            for folder in sorted(p.parent for p in EXAMPLES.glob("*/kolvat.iso"))]


_check_build_needs()
setup(version=VERSION,
      ext_modules=[CMakeExtension("kolvat._kolvat")],
      data_files=_shipped_soil_data(),
      cmdclass={"build_ext": BuildWithCMake, "build_py": BuildWithSoils,
                "install_data": InstallWithExecutables})
