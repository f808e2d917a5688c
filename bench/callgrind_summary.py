#!/usr/bin/env python3
"""Figures of one callgrind profile (valgrind --tool=callgrind, event Ir).

    callgrind_summary.py CALLGRIND_OUT

Prints key=value lines:
  total_instructions  instructions executed by the whole process
  libm_instructions   instructions executed inside the math library: all of
                      libm.so in a dynamically linked program; in a static
                      one, the functions of pow, exp, log and sqrt by name
                      (the entry points, their __ieee754_ variants for each
                      instruction set and the __math_ error helpers)
  libm_share_percent  the second as a percentage of the first
  libm_function.NAME  instructions of each math-library function
  calls.CALLEE.FILE:LINE
                      calls of pow, exp, log and sqrt by call site: the
                      source file and line an inlined call was written at

The call sites need debug information in the profiled program (the bench
preset builds with -g, which leaves the generated code unchanged).
"""

import collections
import os
import re
import sys

LIBM_OBJECT = re.compile(r"/libm(\.so[.\d]*|-[\d.]+\.so)$")
# The C library's functions, and the engine's own correctly rounded pow and
# exp (kolvat::math::..., counted with them since they do the same work).
LIBM_FUNCTION = re.compile(
    r"^((__ieee754_|__)?(pow|exp|log|sqrt)(_fma4?|_avx2|_sse2|_finite)?|__math_\w+)(@.*)?$"
    r"|^kolvat::math::")
MATH_CALLEE = re.compile(r"^(?:kolvat::math::)?(pow|exp|log|sqrt)(@.*|\(.*)?$")
NAMED = re.compile(r"^(ob|fl|fi|fe|fn|cob|cfi|cfl|cfn)=\((\d+)\)(?: (.*))?$")


class Profile:
    def __init__(self):
        self.names = {}  # (kind, id) -> name; fn and cfn share ids, so do fl/fi/fe/cfi/cfl
        self.self_cost = collections.Counter()  # (object, function) -> Ir
        self.calls = collections.Counter()  # (callee, call-site file, line) -> count
        self.total = None
        self.line = 0

    def name(self, kind, ident, text):
        space = {"cfn": "fn", "cob": "ob", "fi": "fl", "fe": "fl", "cfi": "fl", "cfl": "fl"}.get(
            kind, kind)
        if text is not None:
            self.names[(space, ident)] = text
        return self.names.get((space, ident), "?")

    def position(self, field):
        # Line numbers may be given relative to the previous one.
        if field == "*":
            pass
        elif field[0] in "+-":
            self.line += int(field)
        else:
            self.line = int(field)
        return self.line

    def read(self, path):
        ob = fn = fl = site_file = callee = None
        pending_call = None
        with open(path) as lines:
            for raw in lines:
                line = raw.rstrip("\n")
                named = NAMED.match(line)
                if named:
                    kind, ident, text = named.groups()
                    value = self.name(kind, ident, text)
                    if kind == "ob":
                        ob = value
                    elif kind == "fl":
                        fl = site_file = value
                    elif kind in ("fi", "fe"):
                        site_file = value
                    elif kind == "fn":
                        fn = value
                        site_file = fl
                    elif kind == "cfn":
                        callee = value
                    continue
                if line.startswith("totals:") or line.startswith("summary:"):
                    self.total = int(line.split()[1])
                    continue
                if line.startswith("calls="):
                    pending_call = int(line[len("calls="):].split()[0])
                    continue
                if not line or not (line[0].isdigit() or line[0] in "+-*"):
                    continue
                fields = line.split()
                position = self.position(fields[0])
                cost = int(fields[1]) if len(fields) > 1 else 0
                if pending_call is not None:
                    # The line after calls= holds the call site and the
                    # inclusive cost of the call, not cost of this function.
                    if MATH_CALLEE.match(callee or ""):
                        base = MATH_CALLEE.match(callee).group(1)
                        site = (base, os.path.basename(site_file or "?"), position)
                        self.calls[site] += pending_call
                    pending_call = None
                    continue
                self.self_cost[(ob, fn)] += cost


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    profile = Profile()
    profile.read(sys.argv[1])
    measured = sum(profile.self_cost.values())
    total = profile.total if profile.total is not None else measured
    libm = collections.Counter()
    for (ob, fn), cost in profile.self_cost.items():
        if (ob and LIBM_OBJECT.search(ob)) or LIBM_FUNCTION.match(fn or ""):
            libm[fn] += cost
    libm_total = sum(libm.values())
    print(f"total_instructions={total}")
    print(f"libm_instructions={libm_total}")
    print(f"libm_share_percent={100.0 * libm_total / total:.2f}")
    for fn, cost in libm.most_common():
        if cost >= 0.0001 * total:  # leaves out the resolvers run at load time
            print(f"libm_function.{fn}={cost}")
    for (callee, site, line), count in sorted(profile.calls.items()):
        print(f"calls.{callee}.{site}:{line}={count}")


if __name__ == "__main__":
    main()
