"""Reads an exported cross-section drawing with ezdxf and compares it with
orvelta-cli geometry at every chainage (with --executed where the chainage
has executed levels and the drawing was made with them).

usage: check_drawing.py DRAWING.dxf CLI PROJECT SECTION EXECUTED CHAINAGE...

EXECUTED is 1 when the drawing was made with --executed, else 0; the
chainages are those the drawing must hold, in order. Each chainage's block
must hold its ground, design and executed lines as polylines on their
layers whose vertices are the geometry's points within 0.001 m, left
offsets negative; model space must insert every block in order, each with
its frame and its chainage as text. Prints one line per fault and exits 1
when there is any.
"""
import csv
import io
import subprocess
import sys

import ezdxf

TOLERANCE = 0.001
LAYERS = {"GROUND": 3, "DESIGN": 1, "EXECUTED": 5, "TEXT": 7, "GRID": 8, "FRAME": 2}
faults = []


def fault(text):
    faults.append(text)


def geometry(cli, project, section, chainage, executed):
    args = [cli, "geometry", project, "--section", section, "--chainage", chainage]
    if executed:
        args.append("--executed")
    run = subprocess.run(args, capture_output=True, text=True, check=False)
    if run.returncode != 0:
        return None
    lists = {}
    for row in csv.DictReader(io.StringIO(run.stdout)):
        lists.setdefault(row["list"], []).append((int(row["slot"]), float(row["offset"]), float(row["level"])))
    return lists


def across(lists, name, consecutive=False):
    """The line from left to right as the drawing holds it: the left points
    outermost first with negative offsets, then the right points, the
    shared centre point once. A design line ends at its first point
    without a level (a gap in the slots)."""
    def side(points):
        if not consecutive:
            return points
        kept = []
        for slot, offset, level in points:
            if slot != len(kept):
                break
            kept.append((slot, offset, level))
        return kept

    left = side(lists.get("Left" + name, []))
    right = side(lists.get("Right" + name, []))
    line = [(-offset, level) for _, offset, level in reversed(left)]
    for i, (_, offset, level) in enumerate(right):
        if i == 0 and left and left[0][1] == 0 and offset == 0 and left[0][2] == level:
            continue
        line.append((offset, level))
    return line


def compare_line(where, drawn, expected):
    if len(drawn) != len(expected):
        fault(f"{where}: {len(drawn)} vertices, geometry has {len(expected)}")
        return
    for i, (d, e) in enumerate(zip(drawn, expected)):
        if abs(d[0] - e[0]) > TOLERANCE or abs(d[1] - e[1]) > TOLERANCE:
            fault(f"{where}: vertex {i} at {d}, geometry {e}")
            return


def check_block(doc, name, lists, executed):
    block = doc.blocks.get(name)
    if block is None:
        fault(f"no block {name}")
        return
    lines = {}
    for entity in block:
        if entity.dxftype() == "LWPOLYLINE":
            if entity.dxf.layer in lines:
                fault(f"{name}: two polylines on {entity.dxf.layer}")
            lines[entity.dxf.layer] = [(x, y) for x, y in entity.get_points("xy")]
    expected = {
        "GROUND": across(lists, "Ground"),
        "DESIGN": across(lists, "Design", consecutive=True),
        "EXECUTED": across(lists, "Executed") if executed else [],
    }
    for layer, line in expected.items():
        if len(line) < 2:
            if layer in lines:
                fault(f"{name}: a {layer} line where geometry has none")
            continue
        if layer not in lines:
            fault(f"{name}: no {layer} line")
            continue
        compare_line(f"{name} {layer}", lines[layer], line)


def main():
    path, cli, project, section, executed = sys.argv[1:6]
    chainages = sys.argv[6:]
    doc = ezdxf.readfile(path)
    auditor = doc.audit()
    for error in auditor.errors:
        fault(f"audit: {error.message}")
    if doc.header.get("$INSUNITS") != 6:
        fault(f"drawing units {doc.header.get('$INSUNITS')}, not metres (6)")
    for layer, colour in LAYERS.items():
        if layer not in doc.layers:
            fault(f"no layer {layer}")
        elif doc.layers.get(layer).dxf.color != colour:
            fault(f"layer {layer} has colour {doc.layers.get(layer).dxf.color}, not {colour}")
    msp = doc.modelspace()
    inserted = [e.dxf.name for e in msp.query("INSERT")]
    if inserted != ["CH_" + c for c in chainages]:
        fault(f"model space inserts {inserted[:5]}... ({len(inserted)}), expected {len(chainages)} from CH_{chainages[0]}")
    texts = {e.dxf.text for e in msp.query("TEXT") if e.dxf.layer == "TEXT"}
    frames = [e for e in msp.query("LWPOLYLINE") if e.dxf.layer == "FRAME" and e.closed]
    if len(frames) != len(chainages):
        fault(f"{len(frames)} frames for {len(chainages)} chainages")
    for chainage in chainages:
        if "Chainage " + chainage not in texts:
            fault(f"no text 'Chainage {chainage}'")
        # A chainage without executed levels is drawn as without them in use.
        drawn_executed = executed == "1"
        lists = geometry(cli, project, section, chainage, drawn_executed)
        if lists is None and drawn_executed:
            drawn_executed = False
            lists = geometry(cli, project, section, chainage, False)
        if lists is None:
            fault(f"geometry {chainage} failed")
            continue
        check_block(doc, "CH_" + chainage, lists, drawn_executed)
    print(f"{len(chainages)} chainages compared")


main()
for line in faults[:40]:
    print(line)
sys.exit(1 if faults else 0)
