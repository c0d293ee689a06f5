#!/usr/bin/env python3
"""Checks that the folders of one library include only folders on floors below their own.

A library whose folders stand on floors (see tessarine_folder_library's FLOORS) lists them in a
file, one floor per line from the bottom up, its folders separated by spaces. A file may include
its own folder, the library's root files (below every floor) and the folders of lower floors; a
module of the library (a MODULES folder) stands above every floor. Anything else, an include of
the same floor or of one above, fails the check, naming the file, the line and both floors, so no
cycle between the folders can form.

Usage: check_floors.py <library folder> <include prefix> <floors file> <modules...>
"""

import pathlib
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')


def main(argv):
    if len(argv) < 4:
        print(__doc__, file=sys.stderr)
        return 2
    root = pathlib.Path(argv[1])
    prefix = argv[2].rstrip("/") + "/"
    floors = [line.split() for line in pathlib.Path(argv[3]).read_text().splitlines() if line.strip()]
    modules = argv[4:]
    floor_of = {"": -1}
    for number, folders in enumerate(floors):
        for folder in folders:
            floor_of[folder] = number
    for module in modules:
        floor_of[module] = len(floors)

    def folder_of(relative):
        """The folder (floor or module) a path inside the library belongs to, or None."""
        parent = str(pathlib.PurePosixPath(relative).parent)
        parent = "" if parent == "." else parent
        for module in modules:
            if parent == module or parent.startswith(module + "/"):
                return module
        return parent if parent in floor_of else None

    def describe(folder):
        if folder == "":
            return "the root files"
        floor = floor_of[folder]
        return f"{folder}/ (floor {floor + 1})" if floor < len(floors) else f"{folder}/ (a module)"

    faults = []
    for path in sorted(root.rglob("*")):
        if path.suffix not in (".h", ".cpp") or not path.is_file():
            continue
        relative = path.relative_to(root).as_posix()
        own = folder_of(relative)
        if own is None:
            faults.append(f"{path}: its folder stands on no floor")
            continue
        for number, line in enumerate(path.read_text(encoding="utf-8").splitlines(), 1):
            match = INCLUDE.match(line)
            if not match or not match.group(1).startswith(prefix):
                continue
            included = match.group(1)[len(prefix):]
            other = folder_of(included)
            if other is None:
                faults.append(f"{path}:{number}: includes {match.group(1)}, whose folder stands on no floor")
            elif other != own and floor_of[other] >= floor_of[own]:
                faults.append(f"{path}:{number}: {describe(own)} includes {match.group(1)} of "
                              f"{describe(other)}, which is not below it")
    for fault in faults:
        print(fault, file=sys.stderr)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
