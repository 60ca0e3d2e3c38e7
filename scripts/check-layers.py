#!/usr/bin/env python3
"""Keeps the source tree to its layers (scripts/layers.txt).

Fails, naming file and line, when
  - a file under src/ or apps/ includes a header of a folder above its own layer, or a hosts
    folder includes what its row does not list, or a folder below apps/ includes a host;
  - any file (tests and benchmarks too) includes a private subfolder it is not allowed to see;
  - a source folder is missing from the table;
  - a library's DEPS (tf_library in src/**/CMakeLists.txt) name a library it may not include,
    miss a library whose headers it includes, or list one whose headers it never includes.

Usage: scripts/check-layers.py [repository root]   (default: the folder above this script)
"""

import os
import re
import sys

SOURCE_SUFFIXES = (".h", ".hpp", ".cpp", ".cc")
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')
LIBRARY = re.compile(r"tf_library\s*\(([^)]*)\)", re.S)


class Row:
    def __init__(self, layer, folder, extras, line):
        self.layer = layer  # an int, "hosts" or "private"
        self.folder = folder
        self.extras = extras
        self.line = line

    def describe(self):
        kind = f"layer {self.layer}" if isinstance(self.layer, int) else self.layer
        return f"{self.folder} ({kind})"


def read_table(path):
    rows, private, problems = [], [], []
    with open(path, encoding="utf-8") as f:
        for number, text in enumerate(f, 1):
            text = text.split("#", 1)[0].split()
            if not text:
                continue
            if len(text) < 2:
                problems.append(f"{path}:{number}: a row needs a layer and a folder")
                continue
            token, folder, extras = text[0], text[1].rstrip("/"), [e.rstrip("/") for e in text[2:]]
            if token in ("hosts", "private"):
                layer = token
            elif token.isdigit():
                layer = int(token)
            else:
                problems.append(f"{path}:{number}: unknown layer '{token}' (use a number, hosts or private)")
                continue
            (private if layer == "private" else rows).append(Row(layer, folder, extras, number))
    return rows, private, problems


def under(path, folder):
    return path == folder or path.startswith(folder + "/")


def longest(path, candidates, key):
    best = None
    for c in candidates:
        if under(path, key(c)) and (best is None or len(key(c)) > len(key(best))):
            best = c
    return best


def may_include(a, b):
    """Whether files of row a may include files of row b."""
    if a is b:
        return True
    if b.layer == "hosts":
        return a.layer == "hosts" or (isinstance(a.layer, int) and a.layer >= 8)
    if a.layer == "hosts":
        return any(under(b.folder, e) for e in a.extras)
    return b.layer <= a.layer


def source_files(root, top):
    for folder, dirs, files in os.walk(os.path.join(root, top)):
        dirs[:] = sorted(d for d in dirs if not d.startswith("."))
        for name in sorted(files):
            if name.endswith(SOURCE_SUFFIXES):
                yield os.path.relpath(os.path.join(folder, name), root)


def resolve(root, rel, quote, target):
    """The repository path an include names, or None for a system or generated header."""
    candidates = []
    if quote == '"':
        candidates.append(os.path.join(os.path.dirname(rel), target))
    candidates.append(os.path.join("src", target))
    if rel.startswith("tests/"):
        candidates.append(os.path.join("tests", target))
    for c in candidates:
        c = os.path.normpath(c)
        if os.path.isfile(os.path.join(root, c)):
            return c
    return None


def includes(root, rel):
    with open(os.path.join(root, rel), encoding="utf-8", errors="replace") as f:
        for number, text in enumerate(f, 1):
            m = INCLUDE.match(text)
            if m:
                yield number, m.group(2), resolve(root, rel, m.group(1), m.group(2))


def read_libraries(root):
    """{library: (folder, [tf_ deps], CMakeLists path)} of every tf_library call under src/."""
    libraries = {}
    for folder, dirs, files in os.walk(os.path.join(root, "src")):
        if "CMakeLists.txt" not in files:
            continue
        path = os.path.join(folder, "CMakeLists.txt")
        with open(path, encoding="utf-8") as f:
            text = re.sub(r"#[^\n]*", "", f.read())
        for m in LIBRARY.finditer(text):
            words = m.group(1).split()
            if len(words) < 2:
                continue
            deps = words[words.index("DEPS") + 1:] if "DEPS" in words else []
            libraries[words[0]] = (words[1].rstrip("/"), [d for d in deps if d.startswith("tf_")],
                                   os.path.relpath(path, root))
    return libraries


def main():
    root = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), ".."))
    table = os.path.join(root, "scripts", "layers.txt")
    rows, private, problems = read_table(table)
    libraries = read_libraries(root)
    lib_folders = {name: folder for name, (folder, _, _) in libraries.items()}
    used = {name: set() for name in libraries}

    for top in ("src", "apps", "tests", "bench"):
        for rel in source_files(root, top):
            own = longest(rel, rows, lambda r: r.folder) if top in ("src", "apps") else None
            if top in ("src", "apps") and own is None:
                problems.append(f"{rel}: its folder is not in {os.path.relpath(table, root)}")
            own_lib = longest(rel, lib_folders, lambda n: lib_folders[n]) if top == "src" else None
            for number, written, target in includes(root, rel):
                if target is None:
                    continue
                hidden = longest(target, private, lambda r: r.folder)
                if hidden and not under(rel, hidden.folder) and not any(under(rel, e) for e in hidden.extras):
                    problems.append(f"{rel}:{number}: includes \"{written}\": {hidden.folder} is private to "
                                    + ", ".join([hidden.folder] + hidden.extras))
                if own is None:
                    continue
                theirs = longest(target, rows, lambda r: r.folder)
                if theirs is not None and not may_include(own, theirs):
                    problems.append(f"{rel}:{number}: includes \"{written}\": {theirs.describe()} "
                                    f"is not below {own.describe()}")
                their_lib = longest(target, lib_folders, lambda n: lib_folders[n])
                if own_lib and their_lib and their_lib != own_lib:
                    used[own_lib].add(their_lib)

    for name, (folder, deps, cmake) in sorted(libraries.items()):
        own = longest(folder, rows, lambda r: r.folder)
        if own is None:
            problems.append(f"{cmake}: {name} builds {folder}, which is not in the layer table")
            continue
        for dep in deps:
            if dep not in libraries:
                problems.append(f"{cmake}: {name} lists {dep}, which is no tf_library")
                continue
            theirs = longest(libraries[dep][0], rows, lambda r: r.folder)
            if theirs is not None and not may_include(own, theirs):
                problems.append(f"{cmake}: {name} links {dep}: {theirs.describe()} is not below {own.describe()}")
            elif dep not in used[name]:
                problems.append(f"{cmake}: {name} lists {dep} in DEPS but includes none of its headers")
        for dep in sorted(used[name] - set(deps)):
            problems.append(f"{cmake}: {name} includes headers of {dep} but does not list it in DEPS")

    for p in problems:
        print(p, file=sys.stderr)
    if problems:
        print(f"check-layers: {len(problems)} problem(s); the layers are in {os.path.relpath(table, root)}",
              file=sys.stderr)
        return 1
    print(f"check-layers: {len(rows)} folders, {len(libraries)} libraries, no layer crossed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
