#!/usr/bin/env python3
"""Keeps the product's includes pointing down its layers.

Every product folder has one place in ORDER, lowest first; a file may
include headers of its own folder and of the folders below it. Includes are
bare header names found through CMake's include folders, so each header name
is mapped to the folder that holds it, and header names must stay unique
across the product. Prints file and line of every include that points up and
exits with 1.

  check-layers.py [SOURCE-ROOT]   check the tree (default: this checkout)
  check-layers.py --self-test     check the checker on a small made-up tree
"""

import os
import re
import sys
import tempfile

# Lowest first. A subfolder listed here is a layer of its own; any other
# subfolder (internal/, platform/) belongs to its parent.
ORDER = [
    "resources",      # compiled-in data, no C++
    "common",
    "link",
    "telemetry",
    "maps/cache",     # Config empties it on a version change
    "config",         # owns the link's thread and the database
    "workspace",      # signal hub and widget interfaces
    "devices",
    "widgets",
    "maps",
    "exports",
    "updates",
    "app",
    "tools/unitsim",  # a program of its own; links no product code
]

# Top-level folders with a CMakeLists.txt that are not product code.
NOT_PRODUCT = {"tests", "bench", "fuzz"}

SOURCE_SUFFIXES = (".cpp", ".c", ".h", ".hpp", ".h.in")
INCLUDE = re.compile(r'^\s*#\s*include\s*[<"]([^">]+)[">]')


def header_name(path):
    """The name an include uses for this file, or None for a non-header."""
    base = os.path.basename(path)
    if base.endswith(".h.in"):
        return base[:-3]
    if base.endswith((".h", ".hpp")):
        return base
    if base.endswith(".ui"):
        return "ui_" + base[:-3] + ".h"
    return None


def folder_of(rel, order):
    best = None
    for folder in order:
        if rel.startswith(folder + "/") and (best is None or len(folder) > len(best)):
            best = folder
    return best


def product_files(root, order):
    """Relative paths of the files under the product's top-level folders."""
    tops = {f.split("/")[0] for f in order}
    for entry in sorted(os.listdir(root)):
        if (not entry.startswith(".") and entry not in NOT_PRODUCT
                and os.path.isfile(os.path.join(root, entry, "CMakeLists.txt"))):
            tops.add(entry)
    for top in sorted(tops):
        for dirpath, dirnames, filenames in os.walk(os.path.join(root, top)):
            dirnames[:] = sorted(d for d in dirnames if not d.startswith("."))
            for name in sorted(filenames):
                yield os.path.relpath(os.path.join(dirpath, name), root).replace(os.sep, "/")


def check(root, order, out=sys.stdout):
    """Prints every problem of the tree at root; returns their number."""
    problems = []
    rank = {folder: i for i, folder in enumerate(order)}
    for folder in order:
        if not os.path.isdir(os.path.join(root, folder)):
            problems.append(f"{folder}/: listed in the layer order but missing")

    owner = {}      # header name -> (folder, path)
    sources = []    # (folder, path)
    for rel in product_files(root, order):
        folder = folder_of(rel, order)
        is_source = rel.endswith(SOURCE_SUFFIXES)
        name = header_name(rel)
        if folder is None:
            if is_source or name:
                problems.append(f"{rel}: in no folder of the layer order")
            continue
        if name:
            if name in owner:
                problems.append(f"{rel}: header name {name} also used by {owner[name][1]}")
            else:
                owner[name] = (folder, rel)
        if is_source:
            sources.append((folder, rel))

    for folder, rel in sources:
        with open(os.path.join(root, rel), encoding="utf-8", errors="replace") as f:
            for number, line in enumerate(f, 1):
                m = INCLUDE.match(line)
                if not m:
                    continue
                target = owner.get(os.path.basename(m.group(1)))
                if target and rank[target[0]] > rank[folder]:
                    problems.append(f"{rel}:{number}: {folder}/ includes {m.group(1)} "
                                    f"of {target[0]}/, a higher layer")

    for p in problems:
        print(p, file=out)
    return len(problems)


def self_test():
    import io

    def run(files):
        with tempfile.TemporaryDirectory(prefix="layers-") as root:
            for rel, text in files.items():
                path = os.path.join(root, rel)
                os.makedirs(os.path.dirname(path), exist_ok=True)
                with open(path, "w", encoding="utf-8") as f:
                    f.write(text)
            out = io.StringIO()
            count = check(root, ["low", "high/cache", "high"], out)
            return count, out.getvalue()

    base = {
        "low/CMakeLists.txt": "",
        "low/Low.h": "#pragma once\n",
        "low/Low.cpp": '#include "Low.h"\n#include <QString>\n',
        "high/CMakeLists.txt": "",
        "high/Form.ui": "<ui/>\n",
        "high/High.h": "#pragma once\n",
        "high/internal/Detail.h": "#pragma once\n",
        "high/High.cpp": '#include "ui_Form.h"\n#include "High.h"\n#include "internal/Detail.h"\n'
                         '#include "Cache.h"\n#include "Low.h"\n',
        "high/cache/Cache.h": '#include "Low.h"\n',
    }
    failures = []

    def expect(label, files, count, *texts):
        got, out = run(files)
        if got != count or not all(t in out for t in texts):
            failures.append(f"{label}: {got} problems, wanted {count} naming {texts}:\n{out}")

    expect("down and within", base, 0)
    expect("up from a file", {**base, "low/Low.cpp": '#include "Low.h"\n\n#  include "High.h"\n'},
           1, "low/Low.cpp:3: low/ includes High.h of high/")
    expect("up from a subfolder layer to its parent",
           {**base, "high/cache/Cache.cpp": '#include "Cache.h"\n#include "internal/Detail.h"\n'},
           1, "high/cache/Cache.cpp:2:", "Detail.h")
    expect("up to a generated form header", {**base, "low/Low.h": '#include "ui_Form.h"\n'},
           1, "low/Low.h:1:")
    expect("one name twice", {**base, "low/internal/Detail.h": ""}, 1, "Detail.h also used by")
    expect("folder outside the order", {**base, "extra/CMakeLists.txt": "", "extra/X.cpp": ""},
           1, "extra/X.cpp: in no folder")
    expect("listed folder gone", {k: v for k, v in base.items() if not k.startswith("high/cache/")},
           1, "high/cache/: listed")
    for f in failures:
        print(f)
    print("self-test:", "failed" if failures else "passed")
    return 1 if failures else 0


def main(argv):
    if argv[1:] == ["--self-test"]:
        return self_test()
    if len(argv) > 2 or (len(argv) == 2 and argv[1].startswith("-")):
        print(__doc__.strip(), file=sys.stderr)
        return 2
    root = argv[1] if len(argv) == 2 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
    return 1 if check(root, ORDER) else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
