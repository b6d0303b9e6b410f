#!/usr/bin/env bash
# Runs two builds of loomgate-cli on the same designs with the same options and compares the
# PES and JEF files they write, file by file:
#   identical      the same bytes;
#   drops only     the same moves once every stitch in place right after a jump, a trim or a
#                  colour change (a needle drop) is left out of both;
#   differs        anything else (for example a start moved by the cutting frame).
# For PES it also says whether every run of the earlier file begins with a diagonal stitch.
#
#   scripts/compare-stitch-files.sh BEFORE_CLI AFTER_CLI DESIGN... [-- CLI OPTIONS...]
#
# Example: scripts/compare-stitch-files.sh /tmp/before/loomgate-cli build/src/cli/loomgate-cli \
#            samples/flower.csd -- --format pes --hoop 80x80
set -euo pipefail
[ $# -ge 3 ] || { sed -n 2,14p "$0"; exit 2; }
before=$1
after=$2
shift 2
designs=()
while [ $# -gt 0 ] && [ "$1" != "--" ]; do designs+=("$1"); shift; done
[ $# -gt 0 ] && shift
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
mkdir -p "$out/before" "$out/after"
for d in "${designs[@]}"; do
  "$before" -q --no-preview -o "$out/before" "$@" "$d"
  "$after" -q --no-preview -o "$out/after" "$@" "$d"
done

python3 - "$out" <<'PY'
import os, sys
out = sys.argv[1]

def pes(b):
    n = b[534+2] | b[534+3] << 8 | b[534+4] << 16
    data, i, cmds = b[534+20:534+n], 0, []
    while i < len(data):
        c = data[i]
        if c == 0xFF: cmds.append(("End", 0, 0)); i += 1; continue
        if c == 0xFE: cmds.append(("ColorChange", 0, 0)); i += 3; continue
        vals, flags = [], 0
        for _ in range(2):
            c = data[i]
            if c & 0x80:
                flags |= c & 0x70
                v = ((c & 0x0F) << 8) | data[i+1]; v -= 0x1000 if v & 0x800 else 0; i += 2
            else:
                v = c - 0x80 if c & 0x40 else c; i += 1
            vals.append(v)
        cmds.append(({0: "Stitch", 0x20: "Jump", 0x40: "Trim"}[flags], vals[0], vals[1]))
    return cmds

def jef(b):
    data, i, cmds = b[int.from_bytes(b[0:4], "little"):], 0, []
    s8 = lambda v: v - 256 if v > 127 else v
    while i < len(data):
        if data[i] != 0x80:
            cmds.append(("Stitch", s8(data[i]), -s8(data[i+1]))); i += 2; continue
        c = data[i+1]
        if c == 0x10: cmds.append(("End", 0, 0)); break
        kind = "ColorChange" if c == 1 else "Jump"
        cmds.append((kind, s8(data[i+2]), -s8(data[i+3]))); i += 4
    return cmds

def without_drops(cmds):
    kept, up = [], False
    for op, dx, dy in cmds:
        if op == "Stitch" and up and dx == 0 and dy == 0:
            up = False
            continue
        up = op in ("Jump", "Trim", "ColorChange") or (up and op != "Stitch")
        kept.append((op, dx, dy))
    return kept

def diagonal_starts(cmds):
    up = False
    for op, dx, dy in cmds:
        if op in ("Jump", "Trim", "ColorChange"): up = True
        elif op == "Stitch" and (dx or dy):
            if up and (dx == 0 or dy == 0): return False
            up = False
    return True

counts = {}
for name in sorted(os.listdir(os.path.join(out, "after"))):
    ext = name.rsplit(".", 1)[-1]
    if ext not in ("pes", "jef"): continue
    a = open(os.path.join(out, "before", name), "rb").read()
    b = open(os.path.join(out, "after", name), "rb").read()
    decode = pes if ext == "pes" else jef
    old, new = decode(a), decode(b)
    if a == b: verdict = "identical"
    elif without_drops(old) == without_drops(new): verdict = "drops only"
    else: verdict = "differs"
    diag = ext == "pes" and diagonal_starts(old)
    key = (ext, verdict, "runs begin diagonally" if diag else "")
    counts[key] = counts.get(key, 0) + 1
    print(f"{name}: {verdict}" + (" (every run began diagonally)" if diag else ""))
print("summary:")
for key in sorted(counts): print("  ", *[k for k in key if k], counts[key])
PY
