"""`Soil`: the parameter file of one soil column, held in memory."""

from __future__ import annotations

import os
from pathlib import Path
from typing import Dict, Optional, Union

from . import soil_records

PARAMETER_FILE = "kolvat.iso"


def _engine():
    from . import _kolvat

    return _kolvat


class Soil:
    """The bytes of a parameter file and a name for them.

    Build one with `Soil.from_file`, `Soil.from_text` or from named values
    with `van_genuchten`, `brooks_corey` or `gardner` (SI units: m/s, m,
    1/m, m3/m3). The text is read by the program's own reader, so a file
    that does not read raises `ParameterFileError` here, with the
    diagnostic the executable would give for a water table within [0, 10) m.
    """

    def __init__(self, data: bytes, name: str, parameters: Dict[str, object],
                 path: Optional[str] = None) -> None:
        self._data = bytes(data)
        self.name = name
        self.path = path
        self._parameters = dict(parameters)

    @property
    def parameters(self) -> Dict[str, object]:
        """The values read, by the program's names (SI units): ksat (m/s),
        psif (m), ths, thr (m3/m3), alpha (1/m), vnmvg (n or lambda),
        vmmvg (m), kpar, hcg (1/m), hae (m), the curve codes iswcc and
        ikuns, the option pair isat and xsat, and has_water_table (whether
        the file has a water-table record and so curve records)."""
        return dict(self._parameters)

    @classmethod
    def from_file(cls, path: Union[str, os.PathLike], name: Optional[str] = None) -> "Soil":
        """Reads a parameter file, or the kolvat.iso of a folder. The name is
        the folder's for a file called kolvat.iso, else the file's stem.
        A missing file raises ParameterFileError 29, a directory 39."""
        path = Path(path)
        if path.is_dir() and (path / PARAMETER_FILE).exists():
            path = path / PARAMETER_FILE
        if name is None:
            name = path.parent.resolve().name if path.name == PARAMETER_FILE else path.stem
        data, parameters = _engine().read_parameter_file(str(path))
        return cls(data, name, parameters, str(path))

    @classmethod
    def from_text(cls, text: Union[str, bytes], name: str = "soil") -> "Soil":
        """A parameter file given as its text."""
        data = text.encode("latin-1") if isinstance(text, str) else bytes(text)
        return cls(data, name, _engine().check_parameter_text(data, PARAMETER_FILE))

    @classmethod
    def van_genuchten(cls, *, ksat: float, ths: float, thr: float, alpha: float,
                      n: float, m: Optional[float] = None, kpar: Optional[float] = None,
                      psif: float = 0.0, isat: int = 1, xsat: float = 1.0,
                      name: str = "van-genuchten") -> "Soil":
        """van Genuchten retention with Mualem conductivity.

        ksat: saturated conductivity (m/s); ths, thr: saturated and residual
        water contents (m3/m3); alpha (1/m); n (-); m (-, default 1 - 1/n);
        kpar: Mualem exponent (-, default m); psif: Green-Ampt suction head
        (m, unused by the shallow-water-table solution); isat, xsat: the
        saturated-phase option pair.
        """
        return cls.from_text(soil_records.van_genuchten_text(
            ksat=ksat, ths=ths, thr=thr, alpha=alpha, n=n, m=m, kpar=kpar,
            psif=psif, isat=isat, xsat=xsat), name)

    @classmethod
    def brooks_corey(cls, *, ksat: float, ths: float, thr: float, alpha: float,
                     lam: float, hae: Optional[float] = None, eta: Optional[float] = None,
                     psif: float = 0.0, isat: int = 1, xsat: float = 1.0,
                     name: str = "brooks-corey") -> "Soil":
        """Brooks-Corey retention with the power-law conductivity Kr = Se^eta.

        alpha (1/m) is also the conductivity's hcg; lam: pore-size index
        (-); hae: air-entry head (m, default 1/alpha); eta (-, default
        3 + 2/lam); the other values as for `van_genuchten`.
        """
        return cls.from_text(soil_records.brooks_corey_text(
            ksat=ksat, ths=ths, thr=thr, alpha=alpha, lam=lam, hae=hae, eta=eta,
            psif=psif, isat=isat, xsat=xsat), name)

    @classmethod
    def gardner(cls, *, ksat: float, ths: float, thr: float, alpha: float, n: float,
                kpar: float, m: Optional[float] = None, psif: float = 0.0,
                isat: int = 1, xsat: float = 1.0, name: str = "gardner") -> "Soil":
        """van Genuchten retention with the Gardner exponential conductivity
        Kr = exp(-kpar h); kpar in 1/m, the other values as for
        `van_genuchten`."""
        return cls.from_text(soil_records.gardner_text(
            ksat=ksat, ths=ths, thr=thr, alpha=alpha, n=n, kpar=kpar, m=m,
            psif=psif, isat=isat, xsat=xsat), name)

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
