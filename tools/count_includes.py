#!/usr/bin/env python3
"""Counts the includes between the folders of Code/ and Game/ by direction.

The folders of each half are ordered from the bottom up (ENGINE_ORDER,
GAME_ORDER; the game sits above the whole engine). An include runs upward when
it names a file of a folder later in the order than the including file's own.
An upward include is allowed only when the README.md of the including file's
folder lists it, under a heading "## Upward includes", on a line naming the
including file and the included file in backticks and giving the reason:

    - `Code/Scene/OZFoo.cpp` includes `Code/UI/OZBar.h`: the reason

The script prints the includes between folders (from, to, count, direction),
every upward include (listed or not), and the circles of includes between
folders (strongly connected sets of folders) and between files (a .h and its
.cpp counted as one). With --check (or --check=engine, --check=game) it fails
when an upward include is not listed, when a listed one no longer exists, or
when the folders form a circle.
"""

import argparse
import os
import re
import sys
from collections import defaultdict

ENGINE_ORDER = [
    "Code/Core",
    "Code/System",
    "Code/Data",
    "Code/Anim",
    "Code/Render",
    "Code/Input",
    "Code/Scene",
    "Code/UI",
    "Code/Registration",
    "Code/App",
    "Code/Platform",
]
GAME_ORDER = [
    "Game/Core",
    "Game/Level",
    "Game/Actors",
    "Game/Characters",
    "Game/Menus",
    "Game/Play",
    "Game/Registration",
    "Game/App",
]
ORDER = ENGINE_ORDER + GAME_ORDER

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')
LISTED = re.compile(r"`([^`]+)`\s+includes\s+`([^`]+)`\s*:\s*\S")


def folder_of(path):
    parts = path.split("/")
    if len(parts) < 3:
        return None
    folder = parts[0] + "/" + parts[1]
    return folder if folder in ORDER else None


def rank(folder):
    return ORDER.index(folder)


def read_includes(root):
    """Returns a list of (including file, included file) under Code/ and Game/."""
    edges = []
    for top in ("Code", "Game"):
        for dirpath, _, names in os.walk(os.path.join(root, top)):
            for name in sorted(names):
                if not name.endswith((".h", ".cpp")):
                    continue
                full = os.path.join(dirpath, name)
                rel = os.path.relpath(full, root).replace(os.sep, "/")
                with open(full, encoding="utf-8", errors="replace") as f:
                    for line in f:
                        m = INCLUDE.match(line)
                        if m and folder_of(m.group(1)):
                            edges.append((rel, m.group(1)))
    return sorted(edges)


def read_listed(root):
    """Returns {(including, included): README} from the folders' READMEs."""
    listed = {}
    for folder in ORDER:
        readme = os.path.join(root, folder, "README.md")
        if not os.path.exists(readme):
            continue
        in_section = False
        with open(readme, encoding="utf-8") as f:
            for line in f:
                if line.startswith("#"):
                    in_section = line.strip().lower() == "## upward includes"
                    continue
                if in_section:
                    m = LISTED.search(line)
                    if m:
                        listed[(m.group(1), m.group(2))] = folder + "/README.md"
    return listed


def circles(nodes, graph):
    """Strongly connected sets of more than one node (Tarjan, iterative)."""
    index, low, on_stack, stack, result = {}, {}, set(), [], []
    counter = [0]
    for start in sorted(nodes):
        if start in index:
            continue
        work = [(start, iter(sorted(graph.get(start, ()))))]
        index[start] = low[start] = counter[0]
        counter[0] += 1
        stack.append(start)
        on_stack.add(start)
        while work:
            node, it = work[-1]
            advanced = False
            for nxt in it:
                if nxt not in index:
                    index[nxt] = low[nxt] = counter[0]
                    counter[0] += 1
                    stack.append(nxt)
                    on_stack.add(nxt)
                    work.append((nxt, iter(sorted(graph.get(nxt, ())))))
                    advanced = True
                    break
                if nxt in on_stack:
                    low[node] = min(low[node], index[nxt])
            if advanced:
                continue
            work.pop()
            if work:
                low[work[-1][0]] = min(low[work[-1][0]], low[node])
            if low[node] == index[node]:
                group = []
                while True:
                    top = stack.pop()
                    on_stack.discard(top)
                    group.append(top)
                    if top == node:
                        break
                if len(group) > 1:
                    result.append(sorted(group))
    return result


def stem(path):
    return os.path.splitext(path)[0]


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--root", default=os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
    parser.add_argument("--check", nargs="?", const="all", choices=["engine", "game", "all"],
                        help="fail on an unlisted upward include or a circle (in the engine, the game or both)")
    parser.add_argument("--quiet", action="store_true", help="print only the totals and the faults")
    args = parser.parse_args()
    root = os.path.abspath(args.root)

    edges = read_includes(root)
    listed = read_listed(root)

    pair_counts = defaultdict(int)
    upward = []
    folder_graph = defaultdict(set)
    file_graph = defaultdict(set)
    for src, dst in edges:
        a, b = folder_of(src), folder_of(dst)
        if a is None or b is None:
            continue
        if stem(src) != stem(dst):
            file_graph[stem(src)].add(stem(dst))
        if a == b:
            continue
        pair_counts[(a, b)] += 1
        folder_graph[a].add(b)
        if rank(b) > rank(a):
            upward.append((src, dst))

    faults = 0
    if not args.quiet:
        print("Folder order, bottom first:")
        print("  engine: " + " < ".join(f.split("/")[1] for f in ENGINE_ORDER))
        print("  game:   " + " < ".join(f.split("/")[1] for f in GAME_ORDER) + " (above the engine)")
        print()
        print("Includes between folders:")
        for (a, b), n in sorted(pair_counts.items(), key=lambda kv: (rank(kv[0][0]), rank(kv[0][1]))):
            print("  %-20s -> %-20s %4d  %s" % (a, b, n, "UP" if rank(b) > rank(a) else "down"))
        print()

    engine_up = sum(1 for s, _ in upward if s.startswith("Code/"))
    game_up = sum(1 for s, _ in upward if s.startswith("Game/"))
    unlisted = [(s, d) for s, d in upward if (s, d) not in listed]
    stale = sorted(k for k in listed if k not in set(upward))
    print("Upward includes: %d in the engine, %d in the game, %d of them listed in a README"
          % (engine_up, game_up, len(upward) - len(unlisted)))
    for s, d in upward:
        mark = "listed" if (s, d) in listed else "NOT LISTED"
        if not args.quiet or (s, d) not in listed:
            print("  %s includes %s (%s)" % (s, d, mark))
    for s, d in stale:
        print("  listed in %s but no longer included: %s includes %s" % (listed[(s, d)], s, d))

    folder_circles = circles(set(folder_graph) | {b for v in folder_graph.values() for b in v}, folder_graph)
    file_circles = circles(set(file_graph), file_graph)
    print("Circles of includes between folders: %d" % len(folder_circles))
    for c in folder_circles:
        print("  " + ", ".join(c))
    print("Circles of includes between files (a header and its source as one): %d" % len(file_circles))
    for c in file_circles:
        folders = sorted({folder_of(f + ".h") for f in c}, key=rank)
        print("  %d files across %s" % (len(c), ", ".join(folders)))

    def checked(path):
        return args.check == "all" or path.startswith("Code/" if args.check == "engine" else "Game/")

    if args.check:
        faults = any(checked(s) for s, _ in unlisted + stale) or any(checked(f) for c in folder_circles for f in c)
    if args.check and faults:
        print("The includes between folders do not keep the folders' order "
              "(list an upward include with its reason in the folder's README.md, or remove it)")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
