#!/usr/bin/env python3
"""Checks that the source folders form layers, from the #include lines themselves.

Every top-level folder of the game is a node; an include of "other/..." from a file of
`folder/` is an edge folder -> other. The check fails when
  - two or more folders reach each other through includes (a circle), or
  - a folder includes one that must sit above it: nothing includes app/; only app/ includes
    screens/; engine/ includes no other folder of the project.
Test, benchmark, fuzz and tool folders sit on top and are left out as includers.

  python3 scripts/check_layers.py [ROOT]     (exit 0: layered; 1: the faults are listed)
"""
import re
import subprocess
import sys
from collections import defaultdict
from pathlib import Path

CONSUMERS = {"tests", "bench", "fuzz", "tools", "support", "build"}
INCLUDE = re.compile(r'^\s*#\s*include\s+"([A-Za-z_][A-Za-z0-9_]*)/[^"]+"', re.M)


def source_files(root: Path):
    listed = subprocess.run(["git", "-C", str(root), "ls-files", "--cached", "--others", "--exclude-standard",
                             "*.h", "*.cpp"], capture_output=True, text=True, check=True).stdout.split()
    return [root / name for name in listed if "/" in name]


def include_edges(root: Path):
    folders = {p.name for p in root.iterdir() if p.is_dir() and not p.name.startswith(".")}
    edges = defaultdict(lambda: defaultdict(list))
    for path in source_files(root):
        folder = path.relative_to(root).parts[0]
        if folder in CONSUMERS or not path.is_file():
            continue
        for target in INCLUDE.findall(path.read_text(errors="replace")):
            if target != folder and target in folders and target not in CONSUMERS:
                edges[folder][target].append(str(path.relative_to(root)))
    return edges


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


def fixed_rule_faults(edges):
    faults = []
    for folder, targets in sorted(edges.items()):
        for target, files in sorted(targets.items()):
            upward = (target == "app" or (target == "screens" and folder != "app") or folder == "engine")
            if upward:
                faults.append(f"{folder}/ includes {target}/, which sits above it: {', '.join(sorted(files)[:3])}")
    return faults


def main():
    root = Path(sys.argv[1] if len(sys.argv) > 1 else Path(__file__).resolve().parent.parent)
    edges = include_edges(root)
    faults = fixed_rule_faults(edges)
    for group in circles(edges):
        ties = [f"{a}->{b} ({edges[a][b][0]})" for a in group for b in group if b in edges.get(a, {})]
        faults.append(f"folders include each other in a circle: {', '.join(group)}: {'; '.join(ties)}")
    if faults:
        print("Folder layers broken:")
        for fault in faults:
            print("  " + fault)
        return 1
    print(f"Folder layers hold: {len(edges)} folders, no circle, nothing included from above")
    return 0


if __name__ == "__main__":
    sys.exit(main())
