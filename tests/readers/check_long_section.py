"""Reads an exported longitudinal-section drawing with ezdxf and compares
its lines with the section's own levels: the ground at the centre line and
at the outermost points of each side from the surveyed rows, the design
level at every quantity chainage from orvelta-cli geometry (the centre point
of its design line) and, with executed levels, the executed centre line.

usage: check_long_section.py DRAWING.dxf CLI PROJECT SECTION EXECUTED
       HORIZONTAL VERTICAL DATUM LEVELS.csv CHAINAGE...

EXECUTED is 1 when the drawing was made with --executed, else 0.
HORIZONTAL and VERTICAL are the scales (1:n) that the longitudinal-section
sheets state; the levels must be drawn exaggerated HORIZONTAL / VERTICAL
times above the datum: y = datum + E (level - datum), x the chainage in
metres. DATUM is the fixed datum, or "variable" for one metre below the
lowest whole level drawn. LEVELS.csv holds the surveyed rows as
table,chainage,offset,level (table Initial or Executed). The chainages are
the section's quantity chainages. Prints one line per fault and exits 1
when there is any.
"""
import csv
import io
import math
import subprocess
import sys

import ezdxf

TOLERANCE = 0.001
LAYERS = {"GROUND": 3, "DESIGN": 1, "EXECUTED": 5, "TEXT": 7, "GRID": 8, "FRAME": 2}
# The ground lines by their colour: the centre line in the layer's.
GROUND_COLOURS = {"centre": 256, "left": 4, "right": 6}
faults = []


def fault(text):
    faults.append(text)


def design_level(cli, project, section, chainage):
    run = subprocess.run([cli, "geometry", project, "--section", section, "--chainage", chainage],
                         capture_output=True, text=True, check=False)
    if run.returncode != 0:
        fault(f"geometry {chainage} failed: {run.stderr.strip()}")
        return None
    for row in csv.DictReader(io.StringIO(run.stdout)):
        if row["list"] == "LeftDesign" and row["slot"] == "0" and float(row["offset"]) == 0:
            return float(row["level"])
    fault(f"geometry {chainage}: no design point at the centre line")
    return None


def ground_series(rows):
    """Per chainage in order: the point at offset 0, the most negative
    offset's and the greatest positive offset's."""
    by_chainage = {}
    for chainage, offset, level in rows:
        by_chainage.setdefault(chainage, []).append((offset, level))
    series = {"centre": [], "left": [], "right": []}
    for chainage in sorted(by_chainage):
        points = by_chainage[chainage]
        series["centre"] += [(chainage, level) for offset, level in points if offset == 0]
        left = [p for p in points if p[0] < 0]
        right = [p for p in points if p[0] > 0]
        if left:
            series["left"].append((chainage, min(left)[1]))
        if right:
            series["right"].append((chainage, max(right)[1]))
    return series


def compare_line(where, drawn, expected):
    if len(drawn) != len(expected):
        fault(f"{where}: {len(drawn)} vertices, expected {len(expected)}")
        return
    for i, (d, e) in enumerate(zip(drawn, expected)):
        if abs(d[0] - e[0]) > TOLERANCE or abs(d[1] - e[1]) > TOLERANCE:
            fault(f"{where}: vertex {i} at {d}, expected {e}")
            return


def main():
    path, cli, project, section, executed, horizontal, vertical, datum, levels = sys.argv[1:10]
    chainages = sys.argv[10:]
    executed = executed == "1"
    exaggeration = int(horizontal) / int(vertical)

    initial, executed_rows = [], []
    with open(levels, newline="", encoding="utf-8") as f:
        for table, chainage, offset, level in csv.reader(f):
            (initial if table == "Initial" else executed_rows).append((float(chainage), float(offset), float(level)))
    expected = ground_series(initial)
    expected["design"] = []
    for chainage in chainages:
        level = design_level(cli, project, section, chainage)
        if level is not None:
            expected["design"].append((float(chainage), level))
    expected["executed"] = ground_series(executed_rows)["centre"] if executed else []

    levels_drawn = [level for line in expected.values() for _, level in line]
    datum = math.floor(min(levels_drawn)) - 1 if datum == "variable" else int(datum)

    def at(point):
        chainage, level = point
        return (chainage * 1000, datum + exaggeration * (level - datum))

    doc = ezdxf.readfile(path)
    for error in doc.audit().errors:
        fault(f"audit: {error.message}")
    if doc.header.get("$INSUNITS") != 6:
        fault(f"drawing units {doc.header.get('$INSUNITS')}, not metres (6)")
    for layer, colour in LAYERS.items():
        if layer not in doc.layers:
            fault(f"no layer {layer}")
        elif doc.layers.get(layer).dxf.color != colour:
            fault(f"layer {layer} has colour {doc.layers.get(layer).dxf.color}, not {colour}")
    msp = doc.modelspace()

    drawn = {}
    for entity in msp.query("LWPOLYLINE"):
        layer = entity.dxf.layer
        if layer == "GROUND":
            names = [n for n, c in GROUND_COLOURS.items() if c == entity.dxf.color]
            name = names[0] if names else f"ground in colour {entity.dxf.color}"
        elif layer in ("DESIGN", "EXECUTED"):
            name = layer.lower()
        else:
            continue
        if name in drawn:
            fault(f"two lines for {name}")
        drawn[name] = [(x, y) for x, y in entity.get_points("xy")]
    for name, line in expected.items():
        if len(line) < 2:
            if name in drawn:
                fault(f"a {name} line where the section has none")
            continue
        if name not in drawn:
            fault(f"no {name} line")
            continue
        compare_line(name, drawn[name], [at(p) for p in line])
    for name in drawn:
        if name not in expected:
            fault(f"an unexpected line: {name}")

    first, last = float(chainages[0]) * 1000, float(chainages[-1]) * 1000
    datum_lines = [e for e in msp.query("LINE") if e.dxf.layer == "GRID" and abs(e.dxf.start.y - datum) <= TOLERANCE
                   and abs(e.dxf.end.y - datum) <= TOLERANCE
                   and abs(min(e.dxf.start.x, e.dxf.end.x) - first) <= TOLERANCE
                   and abs(max(e.dxf.start.x, e.dxf.end.x) - last) <= TOLERANCE]
    if len(datum_lines) != 1:
        fault(f"{len(datum_lines)} datum lines at y = {datum} from {first} to {last}")
    ticks = {round(e.dxf.start.x, 3) for e in msp.query("LINE") if e.dxf.layer == "GRID"
             and e.dxf.start.x == e.dxf.end.x and abs(max(e.dxf.start.y, e.dxf.end.y) - datum) <= TOLERANCE}
    for chainage in chainages:
        if round(float(chainage) * 1000, 3) not in ticks:
            fault(f"no tick at chainage {chainage}")

    texts = [e.dxf.text for e in msp.query("TEXT")]
    if any(e.dxf.layer != "TEXT" for e in msp.query("TEXT")):
        fault("a text off the layer TEXT")
    wanted = ["LONGITUDINAL SECTION", chainages[0], chainages[-1]]
    for text in wanted:
        if text not in texts:
            fault(f"no text {text!r}")
    scale = f"Scale: horizontal 1:{horizontal}, vertical 1:{vertical}"
    if not any(t.startswith(scale) for t in texts):
        fault(f"no text naming the scales ({scale})")
    if not any(t.startswith(f"Datum {datum:.3f}") for t in texts):
        fault(f"no text naming the datum {datum:.3f}")

    frames = [e for e in msp.query("LWPOLYLINE") if e.dxf.layer == "FRAME" and e.closed]
    if len(frames) != 1:
        fault(f"{len(frames)} frames")
    else:
        xs = [x for x, _ in frames[0].get_points("xy")]
        ys = [y for _, y in frames[0].get_points("xy")]
        for name, line in drawn.items():
            if any(not (min(xs) < x < max(xs) and min(ys) < y < max(ys)) for x, y in line):
                fault(f"the {name} line reaches beyond the frame")
    print(f"{sum(len(line) for line in expected.values())} vertices compared")


main()
for line in faults[:40]:
    print(line)
sys.exit(1 if faults else 0)
