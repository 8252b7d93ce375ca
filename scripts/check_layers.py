#!/usr/bin/env python3
"""Checks that the source folders form layers, from the #include lines and the CMake DEPS.

Every top-level folder of the game is a node; an include of "other/..." from a file of
`folder/` is an edge folder -> other, and so is a DEPS entry (or a target_link_libraries entry)
of folder's library naming other's library. The check fails when
  - two or more folders reach each other through includes (a circle), found from the includes
    alone, and likewise through the DEPS;
  - an include or a DEPS entry runs upward in the layer order of scripts/layers.txt (lowest
    first), or names a test, benchmark, fuzz or tool folder (those sit on top of everything);
  - the layer order itself is off: a source folder missing from it or listed twice, a listed
    folder that does not exist, or the frame of the layers broken (engine at the bottom, then
    assets, content and the service base startup; screens right under app, app on top);
  - a folder's DEPS and its includes differ: it includes another folder's headers without
    naming its library in DEPS, or names a library whose headers it never includes.
Test, benchmark, fuzz and tool folders are left out as includers.

  python3 scripts/check_layers.py [ROOT]     (exit 0: layered; 1: the faults are listed)
"""
import re
import subprocess
import sys
from collections import defaultdict
from pathlib import Path

# Test, benchmark, fuzz and tool folders sit on top of the layers; cmake/ holds build helpers.
CONSUMERS = {"tests", "bench", "fuzz", "tools", "support", "cmake"}
BOTTOM = ["engine", "assets", "content", "startup"]
TOP = ["screens", "app"]
INCLUDE = re.compile(r'^\s*#\s*include\s+["<]([A-Za-z_][A-Za-z0-9_]*)/[^">]+[">]', re.M)
FOLDER_LIBRARY = re.compile(r"orbalo_folder_library\(([^)]*)\)", re.S)
ADD_LIBRARY = re.compile(r"add_library\(\s*([A-Za-z0-9_]+)")
LINK = re.compile(r"target_link_libraries\(([^)]*)\)", re.S)
KEYWORDS = {"DEPS", "EXCLUDE", "PUBLIC", "PRIVATE", "INTERFACE"}


def tracked(root: Path, *patterns):
    listed = subprocess.run(["git", "-C", str(root), "ls-files", "--cached", "--others", "--exclude-standard",
                             *patterns], capture_output=True, text=True, check=True).stdout.split()
    return [root / name for name in listed if "/" in name and (root / name).is_file()]


def top_folder(root: Path, path: Path):
    return path.relative_to(root).parts[0]


def include_edges(root: Path, folders):
    """folder -> target -> ["file: line", ...] for every include of another project folder."""
    edges = defaultdict(lambda: defaultdict(list))
    for path in tracked(root, "*.h", "*.cpp"):
        folder = top_folder(root, path)
        if folder in CONSUMERS:
            continue
        for target in INCLUDE.findall(path.read_text(errors="replace")):
            if target != folder and target in folders:
                edges[folder][target].append(str(path.relative_to(root)))
    return edges


def deps_edges(root: Path):
    """folder -> target -> [CMakeLists.txt, ...] from the DEPS and links between project libraries."""
    owner, links = {}, []
    for path in tracked(root, "*CMakeLists.txt", "*.cmake"):
        folder = top_folder(root, path)
        text = re.sub(r"#[^\n]*", "", path.read_text(errors="replace"))
        for args in FOLDER_LIBRARY.findall(text):
            name, *rest = args.split()
            owner["orbalo_" + name] = folder
            deps = rest[rest.index("DEPS") + 1:] if "DEPS" in rest else []
            deps = deps[:deps.index("EXCLUDE")] if "EXCLUDE" in deps else deps
            links.append(("orbalo_" + name, deps, path))
        for name in ADD_LIBRARY.findall(text):
            owner[name] = folder
        for args in LINK.findall(text):
            name, *rest = args.split()
            links.append((name, rest, path))
    edges = defaultdict(lambda: defaultdict(list))
    for name, deps, path in links:
        if name not in owner:
            continue
        for dep in deps:
            if dep in KEYWORDS or dep not in owner or owner[dep] == owner[name]:
                continue
            edges[owner[name]][owner[dep]].append(str(path.relative_to(root)))
    return edges, set(owner.values())


def circles(edges):
    """Strongly connected groups of two or more folders (Tarjan)."""
    index, low, stack, on_stack, groups = {}, {}, [], set(), []
    nodes = sorted(set(edges) | {t for targets in edges.values() for t in targets})

    def visit(node):
        index[node] = low[node] = len(index)
        stack.append(node)
        on_stack.add(node)
        for target in sorted(edges.get(node, {})):
            if target not in index:
                visit(target)
                low[node] = min(low[node], low[target])
            elif target in on_stack:
                low[node] = min(low[node], index[target])
        if low[node] == index[node]:
            group = []
            while True:
                member = stack.pop()
                on_stack.discard(member)
                group.append(member)
                if member == node:
                    break
            if len(group) > 1:
                groups.append(sorted(group))

    sys.setrecursionlimit(10000)
    for node in nodes:
        if node not in index:
            visit(node)
    return groups


def read_order(root: Path):
    path = root / "scripts" / "layers.txt"
    return [line.strip() for line in path.read_text().splitlines() if line.strip() and not line.startswith("#")]


def order_faults(order, source_folders):
    faults = []
    for folder in sorted({f for f in order if order.count(f) > 1}):
        faults.append(f"scripts/layers.txt lists {folder}/ twice")
    for folder in sorted(set(order) - source_folders):
        faults.append(f"scripts/layers.txt lists {folder}/, which holds no source")
    for folder in sorted(source_folders - set(order)):
        faults.append(f"{folder}/ is missing from scripts/layers.txt: place it above what it includes")
    if order[:len(BOTTOM)] != BOTTOM or order[-len(TOP):] != TOP:
        faults.append(f"scripts/layers.txt must start with {', '.join(BOTTOM)} and end with {', '.join(TOP)}")
    return faults


def upward(edges, order, what):
    """Faults and the number of include lines (or DEPS entries) that run upward."""
    rank = {folder: i for i, folder in enumerate(order)}
    faults, count = [], 0
    for folder, targets in sorted(edges.items()):
        for target, places in sorted(targets.items()):
            above = target in CONSUMERS or rank.get(target, -1) > rank.get(folder, len(rank))
            if above:
                count += len(places)
                faults.append(f"{folder}/ {what} {target}/, which sits above it: {', '.join(sorted(set(places))[:3])}")
    return faults, count


def circle_faults(edges, what):
    faults = []
    for group in circles(edges):
        ties = [f"{a}->{b} ({edges[a][b][0]})" for a in group for b in group if b in edges.get(a, {})]
        faults.append(f"folders {what} each other in a circle: {', '.join(group)}: {'; '.join(ties)}")
    return faults


def deps_differ(includes, deps, libraries):
    faults = []
    for folder, targets in sorted(includes.items()):
        for target, files in sorted(targets.items()):
            if folder in libraries and target in libraries and target != "engine" and folder != "app" \
                    and target not in deps.get(folder, {}):
                faults.append(f"{folder}/ includes {target}/ but its DEPS do not name it: {sorted(files)[0]}")
    for folder, targets in sorted(deps.items()):
        for target, places in sorted(targets.items()):
            if folder not in CONSUMERS and target not in includes.get(folder, {}):
                faults.append(f"{folder}/ names {target}/ in DEPS but includes nothing of it: {places[0]}")
    return faults


def main():
    root = Path(sys.argv[1] if len(sys.argv) > 1 else Path(__file__).resolve().parent.parent)
    source_folders = {top_folder(root, p) for p in tracked(root, "*.h", "*.cpp")} - CONSUMERS
    order = read_order(root)
    includes = include_edges(root, source_folders | CONSUMERS)
    deps, libraries = deps_edges(root)
    up_includes, up_count = upward(includes, order, "includes")
    up_deps, up_deps_count = upward(deps, order, "names in DEPS")
    include_circles = circle_faults(includes, "include")
    deps_circles = circle_faults(deps, "name in DEPS")
    faults = order_faults(order, source_folders) + up_includes + include_circles + up_deps + deps_circles + \
        deps_differ(includes, deps, libraries)
    print(f"upward includes: {up_count}, folder circles: {len(include_circles)}, "
          f"upward DEPS: {up_deps_count}, DEPS circles: {len(deps_circles)}")
    if faults:
        print("Folder layers broken:")
        for fault in faults:
            print("  " + fault)
        return 1
    print(f"Folder layers hold: {len(order)} folders in the order of scripts/layers.txt, no circle, "
          "nothing included from above, the DEPS alike")
    return 0


if __name__ == "__main__":
    sys.exit(main())
