#!/usr/bin/env python3
"""Writes the example soils: one folder per soil with kolvat.iso and README.md.

Usage, from anywhere:
    python3 examples/generate.py          write every folder and the tables
                                          of examples/README.md
    python3 examples/generate.py --check  compare instead of writing; exit
                                          status 1 if anything differs

The published values are kept here as the decimal texts of the source tables.
Each converted value is computed exactly (rational arithmetic), rounded once to
the nearest double and written as the shortest decimal that reads back as that
double, so a file holds the published value to full double precision.
"""

import sys
from fractions import Fraction
from pathlib import Path

EXAMPLES = Path(__file__).resolve().parent

CM_PER_DAY = Fraction(8640000)  # cm/day per m/s
CM_PER_HOUR = Fraction(360000)  # cm/h per m/s
CM_PER_M = Fraction(100)

CARSEL_PARRISH = "Carsel and Parrish (1988)"
RAWLS_MILLER = "Rawls, Brakensiek and Miller (1983)"
RAWLS_SAXTON = "Rawls, Brakensiek and Saxton (1982)"

# Carsel and Parrish (1988): texture, theta_r, theta_s, alpha (1/cm), n,
# Ks (cm/day).
VAN_GENUCHTEN = [
    ("sand", "0.045", "0.43", "0.145", "2.68", "712.8"),
    ("loamy sand", "0.057", "0.41", "0.124", "2.28", "350.2"),
    ("sandy loam", "0.065", "0.41", "0.075", "1.89", "106.1"),
    ("loam", "0.078", "0.43", "0.036", "1.56", "24.96"),
    ("silt", "0.034", "0.46", "0.016", "1.37", "6.0"),
    ("silt loam", "0.067", "0.45", "0.020", "1.41", "10.8"),
    ("sandy clay loam", "0.100", "0.39", "0.059", "1.48", "31.44"),
    ("clay loam", "0.095", "0.41", "0.019", "1.31", "6.24"),
    ("silty clay loam", "0.089", "0.43", "0.010", "1.23", "1.68"),
    ("sandy clay", "0.100", "0.38", "0.027", "1.23", "2.88"),
    ("silty clay", "0.070", "0.36", "0.005", "1.09", "0.48"),
    ("clay", "0.068", "0.38", "0.008", "1.09", "4.8"),
]

# Rawls, Brakensiek and Miller (1983): Green-Ampt wetting-front suction head
# (cm). Nothing is published for silt.
SUCTION_HEAD_CM = {
    "sand": "4.95",
    "loamy sand": "6.13",
    "sandy loam": "11.01",
    "loam": "8.89",
    "silt loam": "16.68",
    "sandy clay loam": "21.85",
    "clay loam": "20.88",
    "silty clay loam": "27.30",
    "sandy clay": "23.90",
    "silty clay": "29.22",
    "clay": "31.63",
}
SILT_STAND_IN = "silt loam"

# Rawls, Brakensiek and Saxton (1982): texture, theta_r, theta_s (porosity),
# bubbling pressure h_b (cm), pore-size index lambda, Ks (cm/h).
BROOKS_COREY = [
    ("sand", "0.020", "0.437", "7.26", "0.592", "21.0"),
    ("sandy loam", "0.041", "0.453", "14.66", "0.322", "2.59"),
    ("loam", "0.027", "0.463", "11.15", "0.220", "1.32"),
    ("silt loam", "0.015", "0.501", "20.76", "0.211", "0.68"),
    ("clay", "0.090", "0.475", "37.30", "0.131", "0.06"),
]

# The Gardner soil: loam retention of Carsel and Parrish with the exponential
# conductivity, its exponent taken equal to the van Genuchten alpha.
GARDNER_TEXTURE = "loam"

# Record 2 only has to be present; the command-line depth replaces its value.
WATER_TABLE_PLACEHOLDER = Fraction(3, 2)
ZERO = Fraction(0)
ISAT, XSAT = 1, Fraction(1)  # the option pair's own defaults


def number(value):
    """Shortest decimal that reads back as the double nearest to value."""
    text = repr(float(value))
    if "e" in text:
        mantissa, exponent = text.split("e")
        text = f"{mantissa}e{int(exponent)}"
    return text


def rounded(value):
    """Four significant figures, for the tables of examples/README.md."""
    return number(float(f"{float(value):.4g}"))


def record(*fields):
    return " ".join(f if isinstance(f, str) else number(f) for f in fields)


def suction_head_m(texture):
    source = SILT_STAND_IN if texture == "silt" else texture
    return Fraction(SUCTION_HEAD_CM[source]) / CM_PER_M


def folder_name(*words):
    return "-".join(" ".join(words).split())


def van_genuchten_soils():
    for texture, thr, ths, alpha_cm, n, ks_cm_day in VAN_GENUCHTEN:
        yield van_genuchten_soil(texture, thr, ths, alpha_cm, n, ks_cm_day)


def van_genuchten_soil(texture, thr, ths, alpha_cm, n, ks_cm_day):
    n = Fraction(n)
    m = 1 - 1 / n
    suction = RAWLS_MILLER
    if texture == "silt":
        suction = (f"the {folder_name(SILT_STAND_IN)} value of {RAWLS_MILLER}, "
                   "who publish none for silt")
    return {
        "folder": folder_name(texture),
        "texture": texture,
        "ksat": Fraction(ks_cm_day) / CM_PER_DAY,
        "psif": suction_head_m(texture),
        "ths": Fraction(ths),
        "thr": Fraction(thr),
        "alpha": Fraction(alpha_cm) * CM_PER_M,
        "shape": n,
        "m": m,
        "conductivity": ("1", m),
        "readme": (f"{texture.capitalize()}: van Genuchten retention and Mualem "
                   f"conductivity from {CARSEL_PARRISH}; Green-Ampt suction "
                   f"head from {suction}."),
    }


def brooks_corey_soils():
    for texture, thr, ths, hb_cm, lam, ks_cm_h in BROOKS_COREY:
        hb = Fraction(hb_cm) / CM_PER_M
        lam = Fraction(lam)
        eta = 3 + 2 / lam
        yield {
            "folder": folder_name("brooks corey", texture),
            "texture": texture,
            "ksat": Fraction(ks_cm_h) / CM_PER_HOUR,
            "psif": suction_head_m(texture),
            "ths": Fraction(ths),
            "thr": Fraction(thr),
            "alpha": 1 / hb,
            "shape": lam,
            "hae": hb,
            "conductivity": ("2", eta, 1 / hb, hb),
            "readme": (f"{texture.capitalize()}: Brooks-Corey retention and "
                       f"power-law conductivity (eta = 3 + 2/lambda) from "
                       f"{RAWLS_SAXTON}; Green-Ampt suction head from "
                       f"{RAWLS_MILLER}."),
        }


def gardner_soil():
    row = next(r for r in VAN_GENUCHTEN if r[0] == GARDNER_TEXTURE)
    soil = van_genuchten_soil(*row)
    alpha = soil["alpha"]
    soil["folder"] = folder_name("gardner", GARDNER_TEXTURE)
    soil["conductivity"] = ("3", alpha)
    soil["readme"] = (
        f"{GARDNER_TEXTURE.capitalize()}, Gardner exponential conductivity: "
        f"van Genuchten retention and Ks from {CARSEL_PARRISH}; "
        f"Green-Ampt suction head from {RAWLS_MILLER}; Gardner exponent "
        f"kpar = {number(alpha)} 1/m, chosen equal to the van Genuchten alpha "
        f"of the same soil (an approximation, not a published fit).")
    return soil


def parameter_file(soil):
    if "hae" in soil:
        retention = record("2", soil["thr"], soil["alpha"], soil["shape"], soil["hae"])
    else:
        retention = record("1", soil["thr"], soil["alpha"], soil["shape"], soil["m"])
    lines = [
        record(soil["ksat"], soil["psif"], soil["ths"], soil["thr"], ZERO, ZERO),
        record(WATER_TABLE_PLACEHOLDER),
        retention,
        record(*soil["conductivity"]),
        record(str(ISAT), XSAT),
    ]
    assert all(len(line) < 72 for line in lines)
    return "".join(line + "\n" for line in lines)


def table(header, rows):
    out = ["| " + " | ".join(header) + " |", "|" + "---|" * len(header)]
    out += ["| " + " | ".join(row) + " |" for row in rows]
    return "\n".join(out) + "\n"


def readme_tables(vg, bc, gardner):
    common = ["folder", "texture", "ksat (m/s)", "psif (m)", "ths", "thr", "alpha (1/m)"]
    vg_table = table(common + ["n", "m = kpar"], [
        [f"`{s['folder']}`", s["texture"], rounded(s["ksat"]), rounded(s["psif"]),
         rounded(s["ths"]), rounded(s["thr"]), rounded(s["alpha"]),
         rounded(s["shape"]), rounded(s["m"])] for s in vg])
    bc_header = common[:-1] + ["alpha = hcg (1/m)", "lambda", "kpar = eta", "hae = h_b (m)"]
    bc_table = table(bc_header, [
        [f"`{s['folder']}`", s["texture"], rounded(s["ksat"]), rounded(s["psif"]),
         rounded(s["ths"]), rounded(s["thr"]), rounded(s["alpha"]),
         rounded(s["shape"]), rounded(s["conductivity"][1]), rounded(s["hae"])]
        for s in bc])
    g = gardner
    gardner_table = table(common + ["n", "m", "kpar (1/m)"], [
        [f"`{g['folder']}`", g["texture"], rounded(g["ksat"]), rounded(g["psif"]),
         rounded(g["ths"]), rounded(g["thr"]), rounded(g["alpha"]),
         rounded(g["shape"]), rounded(g["m"]), rounded(g["conductivity"][1])]])
    return {"van-genuchten": vg_table, "brooks-corey": bc_table, "gardner": gardner_table}


def with_tables(readme, tables):
    """Replaces each block between the begin and end markers of a table."""
    for name, body in tables.items():
        begin = f"<!-- {name} table: generated by generate.py -->\n"
        end = f"<!-- end of {name} table -->\n"
        head, rest = readme.split(begin)
        _, tail = rest.split(end)
        readme = head + begin + body + end + tail
    return readme


def outputs():
    vg = list(van_genuchten_soils())
    bc = list(brooks_corey_soils())
    gardner = gardner_soil()
    files = {}
    for soil in vg + bc + [gardner]:
        files[Path(soil["folder"], "kolvat.iso")] = parameter_file(soil)
        files[Path(soil["folder"], "README.md")] = soil["readme"] + "\n"
    readme = (EXAMPLES / "README.md").read_text()
    files[Path("README.md")] = with_tables(readme, readme_tables(vg, bc, gardner))
    return files


def main(argv):
    check = argv[1:] == ["--check"]
    if argv[1:] and not check:
        print(__doc__, file=sys.stderr)
        return 2
    stale = []
    for relative, text in outputs().items():
        path = EXAMPLES / relative
        current = path.read_bytes().decode() if path.exists() else None
        if current == text:
            continue
        stale.append(str(relative))
        if not check:
            path.parent.mkdir(parents=True, exist_ok=True)
            path.write_bytes(text.encode())
    for name in stale:
        print(("differs: " if check else "wrote: ") + name)
    return 1 if check and stale else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
