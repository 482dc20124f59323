"""The DXF of `tervane-cli draw`, read back by an independent reader (ezdxf).

For each train: one layer a gear named by the gear and its tooth count, on
it one closed polyline, a point and a cross at the centre and the bore as a
circle of the shaft radius; every outline's largest distance from its centre
is the gear's outer radius, worked out here from the tooth form's own
formulas (full-depth involute: m (N + 2) / 2; BS 978 cycloidal: the wheel's
addendum from the epicycloid, the pinion's by leaf count), the centres of a
mesh m (N1 + N2) / 2 apart, and the arcs of the form written as arcs (an
involute gear's root and outer circle and its fillets, a cycloidal tooth's
tip arcs, each of the form's radius). All in millimetres, a diametral
pitch's inches times 25.4.

Usage: dxf_read_back_test.py TERVANE-CLI
"""

import math
import os
import subprocess
import sys
import tempfile

import ezdxf
import ezdxf.math
import ezdxf.path

CHECK = 0.01  # mm, how closely the diameters and distances are checked


def theoretical_wheel_addendum(wheel, pinion):
    """The height (in modules) at which the epicycloid traced by a circle of
    half the pinion's pitch radius rolling on the wheel's pitch circle, from
    the pitch point of a tooth half the circular pitch thick, meets the
    tooth's centre line."""
    big = wheel / 2.0  # pitch radius in modules
    small = pinion / 4.0  # the rolling circle's radius
    half_tooth = math.pi / (2.0 * wheel)  # the tooth's half thickness as an angle

    def point(phi):
        k = (big + small) / small
        return ((big + small) * math.cos(phi) - small * math.cos(k * phi),
                (big + small) * math.sin(phi) - small * math.sin(k * phi))

    # The epicycloid leaves the pitch point towards the tooth's centre line:
    # find the roll at which its polar angle reaches the half tooth.
    low, high = 0.0, 1e-3
    while math.atan2(point(high)[1], point(high)[0]) < half_tooth:
        high *= 2.0
    for _ in range(200):
        mid = (low + high) / 2.0
        if math.atan2(point(mid)[1], point(mid)[0]) < half_tooth:
            low = mid
        else:
            high = mid
    x, y = point(low)
    return math.hypot(x, y) - big


def outer_radius(form, teeth, other, module):
    if form == "involute":
        return module * (teeth + 2) / 2.0
    if teeth >= other:  # the wheel: BS 978's practical addendum, 0.95 of the theoretical
        return module * (teeth / 2.0 + 0.95 * theoretical_wheel_addendum(teeth, other))
    addendum = 0.855 if teeth <= 7 else 0.67 if teeth <= 9 else 0.625
    return module * (teeth / 2.0 + addendum)


CASES = [
    # name, options, form, teeth, module in mm, shaft radius in modules
    ("involute pair", ["--teeth", "20", "40", "--module", "2"], "involute", [20, 40], 2.0, 1.5),
    ("cycloidal clock pair", ["--teeth", "48", "8", "--module", "1", "--form", "cycloidal"],
     "cycloidal", [48, 8], 1.0, 1.5),
    ("involute triple folded", ["--teeth", "20", "60", "18", "45", "24", "60", "--module",
                                "1.25", "--layout", "fold", "--shaft-radius", "3"],
     "involute", [20, 60, 18, 45, 24, 60], 1.25, 3.0),
    ("cycloidal wheel and pinion in diametral pitch",
     ["--teeth", "64", "8", "--pitch", "24", "--form", "cycloidal"], "cycloidal", [64, 8],
     25.4 / 24, 1.5),
    ("coarse involute pair", ["--teeth", "12", "30", "--module", "10"], "involute", [12, 30],
     10.0, 1.5),
    ("involute double in diametral pitch",
     ["--teeth", "30", "15", "25", "50", "--pitch", "10"], "involute", [30, 15, 25, 50],
     2.54, 1.5),
]

failures = []


def check(condition, what):
    if not condition:
        failures.append(what)
    return condition


def run_case(cli, folder, name, options, form, teeth, module, shaft_radius):
    path = os.path.join(folder, name.replace(" ", "_") + ".dxf")
    run = subprocess.run([cli, "draw", *options, "--output", path], capture_output=True,
                         text=True, timeout=120, check=False)
    if not check(run.returncode == 0, f"{name}: draw exited {run.returncode}: {run.stderr}"):
        return
    doc = ezdxf.readfile(path)
    check(doc.header.get("$INSUNITS") == 4, f"{name}: $INSUNITS is not millimetres")
    auditor = doc.audit()
    check(not auditor.has_errors, f"{name}: the audit finds errors: "
          f"{[e.message for e in auditor.errors]}")
    layers = {layer.dxf.name for layer in doc.layers}
    expected = [f"N{g + 1}_{n}" for g, n in enumerate(teeth)]
    check(set(expected) <= layers, f"{name}: layers {sorted(layers)}, expected {expected}")
    msp = doc.modelspace()
    centres = []
    for g, layer in enumerate(expected):
        on = [e for e in msp if e.dxf.layer == layer]
        kinds = sorted(e.dxftype() for e in on)
        if not check(kinds == ["CIRCLE", "LINE", "LINE", "LWPOLYLINE", "POINT"],
                     f"{name}: {layer} holds {kinds}"):
            continue
        outline = next(e for e in on if e.dxftype() == "LWPOLYLINE")
        point = next(e for e in on if e.dxftype() == "POINT")
        bore = next(e for e in on if e.dxftype() == "CIRCLE")
        lines = [e for e in on if e.dxftype() == "LINE"]
        cx, cy = point.dxf.location.x, point.dxf.location.y
        centres.append((cx, cy))
        check(outline.closed, f"{name}: {layer}'s outline is not closed")
        vertices = [(x, y, b) for x, y, b in outline.get_points("xyb")]
        check(len(vertices) >= 4 * teeth[g], f"{name}: {layer} has {len(vertices)} vertices")
        check(vertices[0][:2] != vertices[-1][:2], f"{name}: {layer} repeats its first point")
        # Its arcs drawn out finely, then the largest distance from the centre.
        flat = list(ezdxf.path.make_path(outline).flattening(distance=1e-5))
        top = max(math.hypot(p.x - cx, p.y - cy) for p in flat)
        other = teeth[g + 1] if g % 2 == 0 else teeth[g - 1]
        expected_outer = outer_radius(form, teeth[g], other, module)
        check(abs(2 * top - 2 * expected_outer) <= CHECK,
              f"{name}: {layer}'s outer diameter is {2 * top:.4f} mm, expected "
              f"{2 * expected_outer:.4f} mm")
        # Where the form is made of arcs, the polyline has them: (radius,
        # about the gear's centre or not) -> count.
        arcs = {}
        for k, (x, y, bulge) in enumerate(vertices):
            if bulge:
                nx, ny, _ = vertices[(k + 1) % len(vertices)]
                centre, _, _, radius = ezdxf.math.bulge_to_arc((x, y), (nx, ny), bulge)
                about = math.hypot(centre.x - cx, centre.y - cy) < 1e-6
                key = (round(radius / module, 6), about)
                arcs[key] = arcs.get(key, 0) + 1
        n = teeth[g]
        if form == "involute":
            # Root and outer circle about the centre, a fillet of a quarter
            # module on each side of every tooth.
            wanted = {(round((n - 2.5) / 2, 6), True): n, (round((n + 2) / 2, 6), True): n,
                      (0.25, False): 2 * n}
        elif n >= other:
            # The wheel's ogival tip: two arcs of 1.4 times the theoretical
            # addendum (the roots are another matter).
            wanted = {(round(1.4 * theoretical_wheel_addendum(n, other), 6), False): 2 * n}
        else:
            radius = 1.05 if n <= 7 else 0.70 if n <= 9 else 0.625
            wanted = {(radius, False): 2 * n}
        for key, count in wanted.items():
            found = sum(c for (r, about), c in arcs.items()
                        if about == key[1] and abs(r - key[0]) <= 1e-5)
            check(found == count, f"{name}: {layer} has {found} arcs of {key[0]} modules"
                  f"{' about its centre' if key[1] else ''}, expected {count} ({arcs})")
        check(abs(bore.dxf.center.x - cx) < 1e-6 and abs(bore.dxf.center.y - cy) < 1e-6,
              f"{name}: {layer}'s bore is not at its centre")
        check(abs(bore.dxf.radius - shaft_radius * module) <= 1e-6,
              f"{name}: {layer}'s bore radius {bore.dxf.radius}, expected {shaft_radius * module}")
        for line in lines:
            mid = ((line.dxf.start.x + line.dxf.end.x) / 2, (line.dxf.start.y + line.dxf.end.y) / 2)
            check(math.hypot(mid[0] - cx, mid[1] - cy) < 1e-6,
                  f"{name}: {layer}'s cross is not centred")
        (a, b) = lines
        da = (a.dxf.end.x - a.dxf.start.x, a.dxf.end.y - a.dxf.start.y)
        db = (b.dxf.end.x - b.dxf.start.x, b.dxf.end.y - b.dxf.start.y)
        check(abs(da[0] * db[0] + da[1] * db[1]) < 1e-9 and math.hypot(*da) > 0,
              f"{name}: {layer}'s cross is not two lines at right angles")
    if len(centres) != len(teeth):
        return
    for m in range(len(teeth) // 2):
        (x1, y1), (x2, y2) = centres[2 * m], centres[2 * m + 1]
        distance = math.hypot(x2 - x1, y2 - y1)
        expected_distance = module * (teeth[2 * m] + teeth[2 * m + 1]) / 2
        check(abs(distance - expected_distance) <= CHECK,
              f"{name}: N{2 * m + 1}-N{2 * m + 2} centres {distance:.4f} mm apart, expected "
              f"{expected_distance:.4f} mm")
    for g in range(1, len(teeth) - 1, 2):  # a compound's two gears on one shaft
        check(math.dist(centres[g], centres[g + 1]) < 1e-6,
              f"{name}: N{g + 1} and N{g + 2} are not on one shaft")


def main():
    cli = sys.argv[1]
    with tempfile.TemporaryDirectory() as folder:
        for case in CASES:
            run_case(cli, folder, *case)
    for failure in failures:
        print("FAIL:", failure)
    print(f"{len(CASES) - len({f.split(':')[0] for f in failures})} passed, "
          f"{len({f.split(':')[0] for f in failures})} failed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
