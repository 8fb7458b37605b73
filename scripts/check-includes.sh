#!/usr/bin/env bash
# Fails when a source of the checked folders includes one of the project's own headers
# that it does not use (include-what-you-use says to remove it). Only quoted project
# includes are judged: for the standard library and the third-party headers the tool's
# mapping to their internal headers is not reliable enough to fail a build on.
# usage: scripts/check-includes.sh [BUILD_DIR] [FOLDER...]
#   BUILD_DIR  a configured build with compile_commands.json (default: build)
#   FOLDER     folders of the tree to check (default: the ones kept clean so far)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
shift || true
folders=("$@")
[ ${#folders[@]} -eq 0 ] && folders=(engine app server game)
command -v iwyu_tool >/dev/null || { echo "check-includes: iwyu_tool is missing (apt install iwyu)"; exit 1; }
[ -f "$build/compile_commands.json" ] || { echo "check-includes: no $build/compile_commands.json"; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
start=$SECONDS

# The folders' entries of the compile database, without GCC-only flags clang would stop on.
python3 - "$build/compile_commands.json" "$work/compile_commands.json" "$PWD" "${folders[@]}" <<'EOF'
import json, os, sys
src, dst, root, folders = sys.argv[1], sys.argv[2], sys.argv[3], sys.argv[4:]
picked = []
for e in json.load(open(src)):
    rel = os.path.relpath(e["file"], root)
    if any(rel == f or rel.startswith(f.rstrip("/") + "/") for f in folders):
        e["command"] = e["command"].replace("-Wno-restrict", "").replace("-Werror", "")
        picked.append(e)
json.dump(picked, open(dst, "w"))
print(f"check-includes: {len(picked)} sources in {' '.join(folders)}")
EOF

jobs=${JOBS:-$(nproc 2>/dev/null || echo 2)}
# Forward declarations are left alone (--no_fwd_decls): only whole includes are judged.
iwyu_tool -p "$work" -j "$jobs" -- -Xiwyu --no_fwd_decls -Xiwyu --cxx17ns > "$work/iwyu.txt" 2>&1 || true

status=0
python3 - "$work/iwyu.txt" "$PWD" <<'EOF' || status=$?
import os, re, sys
text, root = open(sys.argv[1]).read(), sys.argv[2]
unused = []
for path, lines in re.findall(r"^(\S+) should remove these lines:\n((?:- .*\n)*)", text, re.M):
    for line in lines.splitlines():
        m = re.match(r'- (#include "[^"]+")\s*// lines (\d+)-', line)
        if m:
            unused.append(f"{os.path.relpath(path, root)}:{m.group(2)}: {m.group(1)} is not used")
analysed = len(re.findall(r"^The full include-list for ", text, re.M))
if analysed == 0:
    print(text[-4000:])
    sys.exit("check-includes: the tool analysed nothing")
for u in unused:
    print(u)
print(f"check-includes: {analysed} files analysed, {len(unused)} unused project includes")
sys.exit(1 if unused else 0)
EOF
echo "check-includes: took $((SECONDS - start)) s"
exit $status
