#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 The Kalkulator developers
"""The arrows between the program's components run one way.

A component is a header with its implementation (form.h, form.cpp), the per-system files
(thisprocess_posix.cpp, thisprocess_windows.cpp) included. Between the platform layer's
folders the build keeps the arrows one way: a folder's library sees only the headers of
the folders below it. This check keeps them so within a folder too, and keeps the build's
rule from being walked around:
  - no two components include each other, directly or in a circle;
  - inside src/platform a header of the layer is included by its file name alone, found
    through the include directories the folder's library links ("../window/form.h" or
    "platform/window/form.h" would reach above them), and so names one file of the layer.

    include_graph.py SRC_DIR            fails, naming each circle and each such include
    include_graph.py SRC_DIR --print    prints the graph, component by component
"""
import os
import re
import sys

INCLUDE = re.compile(r'\s*#\s*include\s+"([^"]+)"')


def component(path, src):
    stem = os.path.splitext(os.path.relpath(path, src))[0]
    return re.sub(r'_(posix|windows)$', '', stem)


def graph(src):
    files = [os.path.join(d, f) for d, _, names in os.walk(src) for f in names if f.endswith(('.h', '.cpp'))]
    by_name = {}
    for path in files:
        by_name.setdefault(os.path.basename(path), []).append(path)
    edges, faults = {}, []
    for name, paths in sorted(by_name.items()):
        layer = [p for p in paths if os.path.relpath(p, src).startswith('platform' + os.sep)]
        if len(layer) > 1:
            faults.append(f'{len(layer)} headers of the platform layer are named {name}: a file name is one header')
    for path in sorted(files):
        here = component(path, src)
        edges.setdefault(here, set())
        in_platform = os.path.relpath(path, src).startswith('platform' + os.sep)
        with open(path, encoding='utf-8') as text:
            for number, line in enumerate(text, 1):
                match = INCLUDE.match(line)
                if not match:
                    continue
                name = match.group(1)
                beside = os.path.normpath(os.path.join(os.path.dirname(path), name))
                if os.path.exists(beside):
                    target = beside
                elif os.path.exists(os.path.join(src, name)):
                    target = os.path.join(src, name)
                else:
                    found = by_name.get(name, [])
                    target = found[0] if len(found) == 1 else None
                if target is None:
                    continue  # generated (moc, the tables) or not ours
                if in_platform and '/' in name and os.path.relpath(target, src).startswith('platform' + os.sep):
                    faults.append(f'{os.path.relpath(path, src)}:{number}: includes "{name}": '
                                  'a header of the platform layer goes by its file name alone')
                there = component(target, src)
                if there != here:
                    edges[here].add(there)
    return edges, faults


def circles(edges):
    """The strongly connected components of more than one component (Tarjan's)."""
    index, low, stack, on_stack, found = {}, {}, [], set(), []

    def visit(v):
        index[v] = low[v] = len(index)
        stack.append(v)
        on_stack.add(v)
        for w in sorted(edges.get(v, ())):
            if w not in index:
                visit(w)
                low[v] = min(low[v], low[w])
            elif w in on_stack:
                low[v] = min(low[v], index[w])
        if low[v] == index[v]:
            members = []
            while True:
                w = stack.pop()
                on_stack.discard(w)
                members.append(w)
                if w == v:
                    break
            if len(members) > 1:
                found.append(sorted(members))

    sys.setrecursionlimit(10000)
    for v in sorted(edges):
        if v not in index:
            visit(v)
    return found


def main():
    src = sys.argv[1]
    edges, faults = graph(src)
    if '--print' in sys.argv[2:]:
        for v in sorted(edges):
            print(f'{v} -> {", ".join(sorted(edges[v]))}')
    for members in circles(edges):
        inside = {v: sorted(edges[v] & set(members)) for v in members}
        faults.append(f'{len(members)} components include each other: '
                      + '; '.join(f'{v} -> {", ".join(inside[v])}' for v in members))
    for fault in faults:
        print(fault)
    print(f'{len(edges)} components, {len(faults)} faults')
    return 1 if faults else 0


if __name__ == '__main__':
    sys.exit(main())
