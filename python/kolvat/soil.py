"""`Soil`: the parameter file of one soil column, held in memory, and its
values by the engine's names."""

from __future__ import annotations

import os
from pathlib import Path
from typing import Dict, Optional, Sequence, Union

import numpy as np

from . import example_soils
from .arguments import real
from .input_checks import check_soil
from .curves import (BrooksCorey, ConductivityCurve, Curve, GardnerExponential, Mualem, PowerLaw,
                     RetentionCurve, SaturatedRate, VanGenuchten, curve_from_engine)

PARAMETER_FILE = "kolvat.iso"


def _engine():
    from . import _kolvat

    return _kolvat


ArrayLike = Union[float, Sequence[float], np.ndarray]
FloatOrArray = Union[float, np.ndarray]


def _reals(values: ArrayLike) -> np.ndarray:
    array = np.asarray(values)
    if array.dtype.kind not in "iuf":
        raise TypeError(f"expected real numbers, not {values!r}")
    return array.astype(np.float64, copy=False)


def _shaped(out: np.ndarray, shape) -> FloatOrArray:
    # A number's result is a numpy float, as a ufunc gives it.
    out = out.reshape(shape)
    return out[()] if out.ndim == 0 else out


def _elementwise(function, data: bytes, values: ArrayLike) -> FloatOrArray:
    values = _reals(values)
    return _shaped(function(data, np.ascontiguousarray(values)), values.shape)


def _check_name(name: object) -> None:
    if not isinstance(name, str):
        raise TypeError(f"name must be a str, not {name!r} ({type(name).__name__})")


class Soil:
    """The bytes of a parameter file, a name for them, and the values the
    program's reader takes from them.

    Build one with `Soil.from_file` or `Soil.from_text`, take a shipped one
    by name with `Soil.example("loam")` (`Soil.examples()` lists them), or
    build one from its curves
    with `Soil.from_curves` and the shorthands `van_genuchten`,
    `brooks_corey` and `gardner` (SI units: m/s, m, 1/m, m3/m3). The text is
    read by the program's own reader, so a file that does not read raises
    `ParameterFileError` here, with the diagnostic the executable would give
    for a water table within [0, 10) m. A soil that breaks a rule of the
    input checks (ksat <= 0, ths > 1, thr >= ths, alpha <= 0, van Genuchten
    n <= 1 or m outside (0, 1], a NaN or infinite value) raises ValueError
    naming each value and rule, unless made with `check=False`: it then runs
    as the executable runs it, its findings among the run's warnings.

    Attributes (None where the file does not read):
        saturated_conductivity: ksat (m/s).
        saturated_water_content: ths (m3/m3), behind the wetting front.
        green_ampt_suction_head: psif (m), read and used by no equation of
            the model.
        retention: the water retention curve (VanGenuchten or BrooksCorey),
            or None when the file gives none (theta = 0 at every head).
        conductivity: the relative conductivity curve (Mualem, PowerLaw,
            GardnerExponential, GardnerRational), or None (Kr = 0).
        saturated_rate: the SaturatedRate once the front reaches zsat.
        has_water_table: whether the file has a water-table record, without
            which it has no curves and the run's water-table depth is 999 m.
    """

    def __init__(self, data: bytes, name: str, parameters: Dict[str, object],
                 path: Optional[str] = None) -> None:
        self._data = bytes(data)
        self.name = name
        self.path = path
        values = dict(parameters)
        self.saturated_conductivity = values.get("saturated_conductivity")
        self.saturated_water_content = values.get("saturated_water_content")
        self.green_ampt_suction_head = values.get("green_ampt_suction_head")
        self.retention = curve_from_engine(values.get("retention"))
        self.conductivity = curve_from_engine(values.get("conductivity"))
        rate = values.get("saturated_rate")
        self.saturated_rate = None if rate is None else SaturatedRate(**rate)
        self.has_water_table = values.get("has_water_table")

    @property
    def parameters(self) -> Dict[str, object]:
        """The values read, by the names of the attributes."""
        return {name: getattr(self, name) for name in (
            "saturated_conductivity", "saturated_water_content", "green_ampt_suction_head",
            "retention", "conductivity", "saturated_rate", "has_water_table")}

    @classmethod
    def from_file(cls, path: Union[str, os.PathLike], name: Optional[str] = None, *,
                  check: bool = True) -> "Soil":
        """Reads a parameter file, or the kolvat.iso of a folder. The name is
        the folder's for a file called kolvat.iso, else the file's stem.
        A missing file (a folder without kolvat.iso among them) raises
        ParameterFileError 29, as kolvat and kolvat-batch give it; a file
        that cannot be read, or is not a regular file (a FIFO, a device) or
        is larger than 1 MiB, raises ParameterFileError 39."""
        path = Path(path)
        if path.is_dir():
            path = path / PARAMETER_FILE
        if name is None:
            name = path.parent.resolve().name if path.name == PARAMETER_FILE else path.stem
        _check_name(name)
        data, parameters = _engine().read_parameter_file(str(path))
        if check:
            check_soil(data, name)
        return cls(data, name, parameters, str(path))

    @classmethod
    def example(cls, name: str) -> "Soil":
        """A soil shipped with kolvat, by name ("loam", "brooks-corey-sand",
        "gardner-loam"; `Soil.examples()` lists them with their sources),
        read from the installed package: the same file as examples/NAME.
        An unknown name raises ValueError naming the closest ones."""
        file = example_soils.parameter_file(name)
        if isinstance(file, Path):
            return cls.from_file(file, name)
        return cls.from_text(file.read_bytes(), name)

    @staticmethod
    def examples() -> Dict[str, str]:
        """The soils shipped with kolvat: each name, in alphabetical order,
        and the sentence that gives the sources of its values."""
        return example_soils.sources()

    @classmethod
    def from_text(cls, text: Union[str, bytes], name: str = "soil", *,
                  check: bool = True) -> "Soil":
        """A parameter file given as its text (str, or bytes as the file
        holds them)."""
        if isinstance(text, str):
            data = text.encode("latin-1")
        elif isinstance(text, (bytes, bytearray, memoryview)):
            data = bytes(text)
        else:
            raise TypeError(f"text must be a str or bytes, not {text!r} ({type(text).__name__})")
        _check_name(name)
        parameters = _engine().check_parameter_text(data, PARAMETER_FILE)
        if check:
            check_soil(data, name)
        return cls(data, name, parameters)

    @classmethod
    def from_curves(cls, *, saturated_conductivity: float, saturated_water_content: float,
                    retention: RetentionCurve, conductivity: ConductivityCurve,
                    saturated_rate: SaturatedRate = SaturatedRate(),
                    green_ampt_suction_head: float = 0.0, name: str = "soil",
                    check: bool = True) -> "Soil":
        """A soil from its curves: saturated_conductivity (m/s),
        saturated_water_content (m3/m3), the retention and conductivity
        curves (kolvat.VanGenuchten, ...), the saturated-phase rate and the
        Green-Ampt suction head (m, unused by the model). Written as a
        parameter file and read back, so that its values are the run's;
        raises ValueError for a pair of curves no parameter file holds, and
        TypeError for a value that is not a real number (a bool, a text)."""
        for role, curve in (("retention", retention), ("conductivity", conductivity)):
            if not isinstance(curve, Curve) or curve.role != role:
                raise ValueError(f"the parameter file has no record for the {role} curve "
                                 f"{curve!r}")
        if not isinstance(saturated_rate, SaturatedRate):
            raise TypeError(f"saturated_rate must be a kolvat.SaturatedRate, not "
                            f"{saturated_rate!r}")
        return cls.from_text(_engine().parameter_file_text(
            real("saturated_conductivity", saturated_conductivity),
            real("saturated_water_content", saturated_water_content),
            real("green_ampt_suction_head", green_ampt_suction_head),
            retention.values(), conductivity.values(), saturated_rate.rule,
            saturated_rate.divisor), name, check=check)

    @classmethod
    def van_genuchten(cls, *, saturated_conductivity: float, saturated_water_content: float,
                      residual_water_content: float, alpha: float, n: float,
                      m: Optional[float] = None, mualem_m: Optional[float] = None,
                      saturated_rate: SaturatedRate = SaturatedRate(),
                      green_ampt_suction_head: float = 0.0,
                      name: str = "van-genuchten", check: bool = True) -> "Soil":
        """van Genuchten retention (alpha 1/m, n, m default 1 - 1/n) with
        Mualem conductivity (mualem_m, default m); the other values as for
        `from_curves`."""
        retention = VanGenuchten(residual_water_content, alpha, n, m)
        return cls.from_curves(
            saturated_conductivity=saturated_conductivity,
            saturated_water_content=saturated_water_content, retention=retention,
            conductivity=Mualem(retention.m if mualem_m is None else mualem_m),
            saturated_rate=saturated_rate, green_ampt_suction_head=green_ampt_suction_head,
            name=name, check=check)

    @classmethod
    def brooks_corey(cls, *, saturated_conductivity: float, saturated_water_content: float,
                     residual_water_content: float, alpha: float, pore_size_index: float,
                     air_entry_head: Optional[float] = None,
                     power_law_exponent: Optional[float] = None,
                     saturated_rate: SaturatedRate = SaturatedRate(),
                     green_ampt_suction_head: float = 0.0,
                     name: str = "brooks-corey", check: bool = True) -> "Soil":
        """Brooks-Corey retention (alpha 1/m, pore_size_index lambda,
        air_entry_head m, default 1/alpha) with the power-law conductivity
        Kr = Se^power_law_exponent (default 3 + 2/lambda); the other values as
        for `from_curves`."""
        exponent = (_engine().brooks_corey_exponent(real("pore_size_index", pore_size_index))
                    if power_law_exponent is None
                    else power_law_exponent)
        return cls.from_curves(
            saturated_conductivity=saturated_conductivity,
            saturated_water_content=saturated_water_content,
            retention=BrooksCorey(residual_water_content, alpha, pore_size_index, air_entry_head),
            conductivity=PowerLaw(exponent), saturated_rate=saturated_rate,
            green_ampt_suction_head=green_ampt_suction_head, name=name, check=check)

    @classmethod
    def gardner(cls, *, saturated_conductivity: float, saturated_water_content: float,
                residual_water_content: float, alpha: float, n: float, gardner_alpha: float,
                m: Optional[float] = None, saturated_rate: SaturatedRate = SaturatedRate(),
                green_ampt_suction_head: float = 0.0, name: str = "gardner",
                check: bool = True) -> "Soil":
        """van Genuchten retention with the Gardner exponential conductivity
        Kr = exp(-gardner_alpha h), gardner_alpha in 1/m; the other values as
        for `van_genuchten`."""
        return cls.from_curves(
            saturated_conductivity=saturated_conductivity,
            saturated_water_content=saturated_water_content,
            retention=VanGenuchten(residual_water_content, alpha, n, m),
            conductivity=GardnerExponential(gardner_alpha), saturated_rate=saturated_rate,
            green_ampt_suction_head=green_ampt_suction_head, name=name, check=check)

    def water_content(self, h: ArrayLike) -> FloatOrArray:
        """theta(h) (m3/m3) of the soil's retention curve at suction heads h
        (m, the height above the water table, >= 0), computed by the engine:
        a float for a number, an array of h's shape for an array."""
        return _elementwise(_engine().soil_water_content, self._data, h)

    def relative_conductivity(self, h: ArrayLike) -> FloatOrArray:
        """Kr(h) = K(h) / ksat of the soil's conductivity curve at suction
        heads h (m, >= 0), computed by the engine, as water_content."""
        return _elementwise(_engine().soil_relative_conductivity, self._data, h)

    def capillary_drive(self, z: ArrayLike, wtd: ArrayLike) -> FloatOrArray:
        """The capillary drive Sf (m) of a wetting front at depth z (m) above a
        water table at depth wtd (m): the integral of Kr over the heads from 0
        to wtd - z, by the model's own 20-point rule, so that the capacity is
        ksat (1 + Sf / z) as a run computes it. z and wtd broadcast against
        each other; 0 <= z <= wtd."""
        z, wtd = np.broadcast_arrays(_reals(z), _reals(wtd))
        return _shaped(_engine().soil_capillary_drive(self._data, np.ascontiguousarray(z),
                                                      np.ascontiguousarray(wtd)), z.shape)

    def initial_profile(self, wtd: float, depths: ArrayLike) -> FloatOrArray:
        """The initial water content (m3/m3) at depths (m, >= 0) of the column
        in hydrostatic equilibrium above a water table at wtd (m, >= 0):
        theta at the height wtd - depth above the water table, ths at and
        below it."""
        wtd = real("wtd", wtd)
        return _elementwise(lambda data, d: _engine().soil_initial_profile(data, wtd, d),
                            self._data, depths)

    def run(self, wtd, rain, setim=None, **options):
        """`kolvat.run(self, wtd, rain, setim, **options)`: one run of this
        soil, by the numerics asked for (numerics="fixed", the default,
        "converged" with its tolerance, or "both"), and the other options
        of kolvat.run; a kolvat.Storm as the rain gives its StormRun."""
        from .engine import run

        return run(self, wtd, rain, setim, **options)

    def sweep(self, wtd=None, rain=None, setim=None, **options):
        """`kolvat.sweep(self, wtd, rain, setim, **options)`: the runs of this
        soil at every water table, rain and time given, by the numerics
        asked for, with the other options of kolvat.sweep."""
        from .engine import sweep

        return sweep(self, wtd, rain, setim, **options)

    def to_text(self) -> str:
        """The parameter file's text; written to kolvat.iso, the executable
        reads the same numbers from it."""
        return self._data.decode("latin-1")

    def to_bytes(self) -> bytes:
        return self._data

    def __eq__(self, other: object) -> bool:
        return isinstance(other, Soil) and other._data == self._data

    def __hash__(self) -> int:
        return hash(self._data)

    def __repr__(self) -> str:
        where = f", path={self.path!r}" if self.path else ""
        return f"Soil(name={self.name!r}{where})"
