#!/usr/bin/env python3
"""The game's library layers against its sources, its build and its README.

Reads the layer table and the temporary exceptions from game/CMakeLists.txt and checks:
  - the engine includes nothing of the game, the service, the program or the tests;
  - every include of a game file goes to its own layer, a layer below it, or a listed exception;
    the layers' include graph has no cycle but those the exceptions leave; no exception is stale;
  - the service includes from no game layer beyond game_model and game_simulation and what they
    use, and with --graph DOT (the configured tree's `cmake --graphviz`) links none either, and the
    libraries link what the table says (the service's extras are reported; failures with --strict);
  - with --compile-commands JSON: each layer's real compile flags find the headers of the layers
    it may use and no other (so the compiler, not only this check, stops an upward include);
  - the README's layer block is the one drawn from the table (--write-readme rewrites it).
Exit status 1 on any failure, each printed with the file and include (or target) at fault.
"""
import argparse
import os
import re
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
TABLE = os.path.join(ROOT, "game", "CMakeLists.txt")
README = os.path.join(ROOT, "README.md")
BEGIN = "<!-- layers: drawn by scripts/check-layers.sh --write-readme from game/CMakeLists.txt -->"
END = "<!-- layers: end -->"
SERVER_TARGETS = ("sprint-leaderboard", "leaderboard_server")
SERVER_LAYERS = ("game_model", "game_simulation")

INCLUDE = re.compile(r'^\s*#\s*include\s*[<"]([^">]+)[">]')
LAYER = re.compile(r"^sprint_game_layer\((\w+)\s+FOLDERS\s+([\w\s]+?)(?:\s+USES\s+([\w\s]+?))?\s*\)\s*(#.*)?$")
EXCEPTION = re.compile(r"^sprint_game_layer_exception\((\w+)\s+([\w\s]+?)\s*\)\s*(#.*)?$")


class Table:
    """The layers in declaration order (bottom first), their folders, uses and exceptions."""

    def __init__(self, path):
        self.order, self.folders, self.uses, self.exceptions = [], {}, {}, {}
        with open(path, encoding="utf-8") as f:
            for n, line in enumerate(f, 1):
                if line.startswith("sprint_game_layer("):
                    m = LAYER.match(line)
                    if not m:
                        sys.exit(f"{path}:{n}: cannot read the layer (one call per line): {line.strip()}")
                    lib = m.group(1)
                    self.order.append(lib)
                    self.folders[lib] = m.group(2).split()
                    self.uses[lib] = (m.group(3) or "").split()
                elif line.startswith("sprint_game_layer_exception("):
                    m = EXCEPTION.match(line)
                    if not m:
                        sys.exit(f"{path}:{n}: cannot read the exception (one call per line): {line.strip()}")
                    self.exceptions.setdefault(m.group(1), []).extend(m.group(2).split())
        if not self.order:
            sys.exit(f"{path}: no sprint_game_layer() calls")
        self.below = {}
        for lib in self.order:  # uses name only earlier layers (CMake checks the same)
            below = set()
            for use in self.uses[lib]:
                below |= {use} | self.below[use]
            self.below[lib] = below
        self.folder_lib = {f: lib for lib in self.order for f in self.folders[lib]}

    def level(self, lib):
        """1 for a layer that uses no other; else one more than the highest layer it uses."""
        return 1 + max((self.level(u) for u in self.uses[lib]), default=0)


def game_includes(table):
    """(file, line number, include, own layer, included layer) for each include of game/..."""
    found, errors = [], []
    game = os.path.join(ROOT, "game")
    for folder in sorted(os.listdir(game)):
        path = os.path.join(game, folder)
        if not os.path.isdir(path):
            continue
        if folder not in table.folder_lib:
            errors.append(f"game/{folder}/: a folder in no layer (add it to {os.path.relpath(TABLE, ROOT)})")
            continue
        own = table.folder_lib[folder]
        for dirpath, _, files in os.walk(path):
            for name in sorted(files):
                if not name.endswith((".h", ".hpp", ".cpp")):
                    continue
                file = os.path.relpath(os.path.join(dirpath, name), ROOT)
                with open(os.path.join(dirpath, name), encoding="utf-8") as f:
                    for n, line in enumerate(f, 1):
                        m = INCLUDE.match(line)
                        if not m:
                            continue
                        inc = m.group(1)
                        if ".." in inc.split("/"):
                            errors.append(f"{file}:{n}: #include \"{inc}\": relative includes get past the layers;"
                                          " include game/<folder>/...")
                            continue
                        parts = inc.split("/")
                        if parts[0] != "game" or len(parts) < 3:
                            continue
                        lib = table.folder_lib.get(parts[1])
                        if lib is None:
                            errors.append(f"{file}:{n}: #include \"{inc}\": game/{parts[1]}/ is in no layer")
                            continue
                        found.append((file, n, inc, own, lib))
    return found, errors


def tree_includes(top):
    """(file, line number, include) for each include in the sources under top/."""
    for dirpath, _, files in os.walk(os.path.join(ROOT, top)):
        for name in sorted(files):
            if name.endswith((".h", ".hpp", ".cpp")):
                file = os.path.relpath(os.path.join(dirpath, name), ROOT)
                with open(os.path.join(dirpath, name), encoding="utf-8") as f:
                    for n, line in enumerate(f, 1):
                        m = INCLUDE.match(line)
                        if m:
                            yield file, n, m.group(1)


def check_engine():
    """The engine knows nothing of what is built on it."""
    return [f"{file}:{n}: #include \"{inc}\": the engine includes only engine/ and outside libraries"
            for file, n, inc in tree_includes("engine")
            if inc.split("/")[0] in ("game", "server", "app", "tests", "bench", "fuzz") or ".." in inc.split("/")]


def check_server(table):
    """The service's includes of the game, outside the model and the simulation and what they use."""
    allowed = server_allowed(table)
    out = []
    for file, n, inc in tree_includes("server"):
        parts = inc.split("/")
        if parts[0] == "game" and len(parts) >= 3:
            lib = table.folder_lib.get(parts[1])
            if lib not in allowed:
                out.append(f"{file}:{n}: #include \"{inc}\": the service may not use {lib}")
    return out


def server_allowed(table):
    allowed = set(SERVER_LAYERS)
    for lib in SERVER_LAYERS:
        allowed |= table.below[lib]
    return allowed


def check_includes(table):
    includes, errors = game_includes(table)
    used_exceptions = set()
    edges = {}
    for file, n, inc, own, lib in includes:
        if lib == own:
            continue
        edges.setdefault(own, set()).add(lib)
        if lib in table.below[own]:
            continue
        if lib in table.exceptions.get(own, []):
            used_exceptions.add((own, lib))
            if file.endswith(".cpp"):
                continue
            errors.append(f"{file}:{n}: #include \"{inc}\": an upward include (a temporary exception) in a header"
                          f" would reach every layer that includes it; keep it in the source")
            continue
        errors.append(f"{file}:{n}: #include \"{inc}\": {own} may not use {lib}, which is not below it")
    for own, ups in table.exceptions.items():
        for up in ups:
            if (own, up) not in used_exceptions:
                errors.append(f"{os.path.relpath(TABLE, ROOT)}: the exception {own} -> {up} is no longer needed;"
                              " remove it")
    # The layers' include graph: a cycle is allowed only while every upward edge in it is listed.
    for scc in strongly_connected(table.order, edges):
        if len(scc) > 1:
            ups = sorted(f"{a} -> {b}" for a in scc for b in edges.get(a, ()) if b in scc
                         and b not in table.below[a])
            unlisted = [e for e in ups if e.split(" -> ")[1] not in table.exceptions.get(e.split(" -> ")[0], [])]
            what = "a cycle" if unlisted else "a cycle left by the temporary exceptions"
            line = f"{what}: {', '.join(sorted(scc, key=table.order.index))} (upward: {'; '.join(ups)})"
            if unlisted:
                errors.append(line)
            else:
                print(f"check-layers: note: {line}")
    return errors, len(includes)


def strongly_connected(nodes, edges):
    """Tarjan's strongly connected components of the graph."""
    index, low, stack, on, out, counter = {}, {}, [], set(), [], [0]

    def visit(v):
        index[v] = low[v] = counter[0]
        counter[0] += 1
        stack.append(v)
        on.add(v)
        for w in sorted(edges.get(v, ())):
            if w not in index:
                visit(w)
                low[v] = min(low[v], low[w])
            elif w in on:
                low[v] = min(low[v], index[w])
        if low[v] == index[v]:
            scc = []
            while True:
                w = stack.pop()
                on.discard(w)
                scc.append(w)
                if w == v:
                    break
            out.append(scc)

    for v in nodes:
        if v not in index:
            visit(v)
    return out


def read_graph(path):
    """(label of each node, set of edges as label pairs) from a `cmake --graphviz` file."""
    labels, edges = {}, set()
    node = re.compile(r'^\s*"(\w+)"\s*\[\s*label\s*=\s*"([^"]+)"')
    edge = re.compile(r'^\s*"(\w+)"\s*->\s*"(\w+)"')
    with open(path, encoding="utf-8") as f:
        lines = f.readlines()
    for line in lines:
        m = node.match(line)
        if m:
            labels[m.group(1)] = m.group(2)
    for line in lines:
        m = edge.match(line)
        if m:
            edges.add((labels[m.group(1)], labels[m.group(2)]))
    return set(labels.values()), edges


def reach_in_graph(start, edges):
    seen, todo = set(), [start]
    while todo:
        v = todo.pop()
        for a, b in edges:
            if a == v and b not in seen:
                seen.add(b)
                todo.append(b)
    return seen


def check_links(table, graph, strict):
    errors, notes = [], []
    names, edges = read_graph(graph)
    layers = set(table.order)
    for lib in table.order:
        if lib not in names:
            errors.append(f"{graph}: the build has no target {lib}")
            continue
        linked = {b for a, b in edges if a == lib and b in layers}
        declared = set(table.uses[lib]) | set(table.exceptions.get(lib, []))
        if linked != declared:
            errors.append(f"{lib} links {', '.join(sorted(linked)) or 'no game library'} but the table says "
                          f"{', '.join(sorted(declared)) or 'none'}")
    allowed = server_allowed(table)
    for target in SERVER_TARGETS:
        if target not in names:
            errors.append(f"{graph}: the build has no target {target}")
            continue
        linked = reach_in_graph(target, edges)
        if "game" in linked:
            errors.append(f"{target} links `game`, all of the game; link the layers it needs")
        extra = sorted(linked & layers - allowed, key=table.order.index)
        if extra:
            line = (f"{target} links {', '.join(extra)}, beyond {' and '.join(SERVER_LAYERS)} "
                    "and what they use")
            (errors if strict else notes).append(line)
    return errors, notes


def reach(table, lib):
    """The layers whose folders are in lib's include root (as cmake/Layers.cmake makes it)."""
    out = {lib} | table.below[lib]
    for up in table.exceptions.get(lib, []):
        out |= {up} | table.below[up]
    return out


def probe_header(folder):
    path = os.path.join(ROOT, "game", folder)
    headers = sorted(f for f in os.listdir(path) if f.endswith(".h")) if os.path.isdir(path) else []
    return f"game/{folder}/{headers[0]}" if headers else None


def check_roots(table, commands):
    """The compiler itself stops an upward include: each layer's (and the engine's) real compile
    flags, from the configured tree, preprocess a header of their own layer but find none above."""
    import json
    import shlex
    import subprocess
    import tempfile
    flags = {}
    for entry in json.load(open(commands, encoding="utf-8")):
        args = shlex.split(entry["command"])
        m = re.search(r"CMakeFiles/(\w+)\.dir/", entry["command"])
        if not m or m.group(1) in flags:
            continue
        keep, i = [args[0]], 1
        while i < len(args):
            a = args[i]
            if a in ("-I", "-isystem", "-iquote", "-D"):
                keep += args[i:i + 2]
                i += 2
                continue
            if a.startswith(("-I", "-D", "-std=", "-isystem")):
                keep.append(a)
            i += 1
        flags[m.group(1)] = keep
    probes = []  # (target, include, must be found)
    for lib in table.order:
        for other in table.order:
            header = probe_header(table.folders[other][0])
            if header:
                probes.append((lib, header, other in reach(table, lib)))
    for header in filter(None, (probe_header(table.folders[lib][0]) for lib in table.order)):
        probes.append(("engine_core", header, False))
    errors = []
    with tempfile.TemporaryDirectory() as scratch:  # no source folder next to the probe
        for target, header, found in probes:
            if target not in flags:
                if target in table.order and any(
                        os.path.exists(os.path.join(ROOT, "game", f)) for f in table.folders[target]):
                    errors.append(f"{commands}: no compile command for {target}")
                continue
            run = subprocess.run(flags[target] + ["-E", "-x", "c++", "-", "-o", os.devnull],
                                 input=f'#include "{header}"\n', text=True, capture_output=True, cwd=scratch)
            missing = run.returncode != 0 and header in run.stderr and (
                "No such file" in run.stderr or "not found" in run.stderr)
            if found and run.returncode != 0:
                errors.append(f"{target} cannot include {header}, which it may use: {run.stderr.strip()[:300]}")
            elif not found and not missing:
                errors.append(f"{target} can include {header}, above it: its include root lets it through"
                              " (does a target expose the whole source tree?)")
    return errors, len(probes)


def readme_block(table):
    rows = ["| layer | library | folders | uses (and what those use) |", "|---|---|---|---|"]
    for lib in table.order:
        rows.append(f"| {table.level(lib)} | `{lib}` | {', '.join(f'`{f}/`' for f in table.folders[lib])} | "
                    f"{', '.join(f'`{u}`' for u in table.uses[lib]) or '—'} |")
    text = ["The game's libraries, one per layer, bottom to top, each on `engine_sim`. A layer includes and links",
            "only the layers it uses and theirs (a file including a folder above its own does not compile);",
            "`game` gathers them all for the program, the tests and the tools.", "",
            *rows, "",
            f"The service is to link only {' and '.join(f'`{s}`' for s in SERVER_LAYERS)} and what they use;",
            "`scripts/check-layers.sh` (a CI stage) checks the includes, reports what else the service links",
            "and checks that this block is drawn from `game/CMakeLists.txt`."]
    ups = [f"{own[5:]} → {', '.join(up[5:] for up in table.exceptions[own])}"
           for own in table.order if own in table.exceptions]
    if ups:
        text.append(f"Upward uses still allowed while they are taken out: {'; '.join(ups)}.")
    return [BEGIN, *text, END]


def check_readme(table, write):
    with open(README, encoding="utf-8") as f:
        lines = f.read().split("\n")
    if BEGIN not in lines or END not in lines:
        return [f"README.md: no layer block ({BEGIN} ... {END})"]
    a, b = lines.index(BEGIN), lines.index(END)
    want = readme_block(table)
    if lines[a:b + 1] == want:
        return []
    if write:
        with open(README, "w", encoding="utf-8") as f:
            f.write("\n".join(lines[:a] + want + lines[b + 1:]))
        print("check-layers: README.md's layer block redrawn")
        return []
    return ["README.md: the layer block differs from game/CMakeLists.txt; run scripts/check-layers.sh --write-readme"]


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("--graph", help="the configured tree's `cmake --graphviz` file")
    ap.add_argument("--compile-commands", help="the configured tree's compile_commands.json: probe the include roots")
    ap.add_argument("--strict", action="store_true", help="the service linking more layers fails the check")
    ap.add_argument("--write-readme", action="store_true", help="redraw the README's layer block")
    args = ap.parse_args()
    table = Table(TABLE)
    errors, count = check_includes(table)
    errors += check_engine()
    errors += check_readme(table, args.write_readme)
    notes = check_server(table)
    if args.strict:
        errors, notes = errors + notes, []
    if args.graph:
        e, n = check_links(table, args.graph, args.strict)
        errors += e
        notes += n
    probed = 0
    if args.compile_commands:
        e, probed = check_roots(table, args.compile_commands)
        errors += e
    for n in notes:
        print(f"check-layers: note: {n} (temporary; --strict makes this a failure)")
    for e in errors:
        print(f"check-layers: {e}")
    if errors:
        print(f"check-layers: FAILED ({len(errors)} problems)")
        return 1
    print(f"check-layers: {len(table.order)} layers, {count} game includes checked"
          f"{', links checked' if args.graph else ''}"
          f"{f', {probed} include probes compiled' if probed else ''}; all good")
    return 0


if __name__ == "__main__":
    sys.exit(main())
