"""The build steps of the Python package that pyproject.toml cannot state:
the extension kolvat._kolvat built by the project's own CMake, for the
interpreter that runs this (pip's), and the shipped soils copied into the
package (kolvat/soils/NAME/kolvat.iso and its README.md)."""

import os
import shutil
import subprocess
import sys
from pathlib import Path

from setuptools import Extension, setup
from setuptools.command.build_ext import build_ext
from setuptools.command.build_py import build_py

ROOT = Path(__file__).resolve().parent
EXAMPLES = ROOT / "examples"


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


class BuildWithCMake(build_ext):
    """Configures the project for this interpreter (-DPython3_EXECUTABLE)
    with nothing but the module, builds the target _kolvat, and puts the
    module where the wheel takes it from."""

    def build_extension(self, ext: Extension) -> None:
        cmake = shutil.which("cmake")
        if cmake is None:
            raise RuntimeError("building kolvat needs CMake 3.25 or newer (Debian: cmake)")
        build_dir = Path(self.build_temp).resolve() / "cmake"
        configure = [cmake, "-S", str(ROOT), "-B", str(build_dir),
                     "-DCMAKE_BUILD_TYPE=Release", "-DKOLVAT_BUILD_TESTS=OFF",
                     "-DKOLVAT_BUILD_DIGEST=OFF", "-DKOLVAT_BUILD_PYTHON=ON",
                     f"-DPython3_EXECUTABLE={sys.executable}"]
        if shutil.which("ninja") and not (build_dir / "CMakeCache.txt").exists():
            configure += ["-G", "Ninja"]
        subprocess.run(configure, check=True)
        subprocess.run([cmake, "--build", str(build_dir), "--target", "_kolvat",
                        "--parallel", _parallel_jobs()], check=True)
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


setup(ext_modules=[CMakeExtension("kolvat._kolvat")],
      cmdclass={"build_ext": BuildWithCMake, "build_py": BuildWithSoils})
