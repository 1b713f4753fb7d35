#!/usr/bin/env python3
"""Holds the tree to the project's style with the tools made for it.

Usage: style_check.py CHECK SOURCE_DIR [BUILD_DIR]

CHECK is one of:
  format   every C++ file as clang-format lays it out (.clang-format)
  tidy     clang-tidy's naming and initialisation checks (.clang-tidy) on every native
           translation unit of BUILD_DIR's compile_commands.json, at zero findings
  shell    shellcheck on every shell script, warnings and errors
  python   pyflakes on every Python file
  suites   every GoogleTest suite named for what it tests and ending in "Test"

It exits 77, which CTest takes as a skip, when the tool a check needs is not installed, so
that a build with none of them (a packager's chroot) still passes its other tests.
"""

import json
import os
import re
import shutil
import subprocess
import sys
import tempfile

SKIP = 77
# The folders the project's own code lives in; build trees and the library of the page's
# dependencies are not the project's.
CODE_FOLDERS = ("src", "tools", "tests", "bench", "scripts", ".ci")
TOP_SCRIPTS = ("play", "test")


def project_files(source_dir):
    for top in TOP_SCRIPTS:
        path = os.path.join(source_dir, top)
        if os.path.isfile(path):
            yield path
    for folder in CODE_FOLDERS:
        for root, dirs, files in os.walk(os.path.join(source_dir, folder)):
            dirs[:] = sorted(d for d in dirs if d != "__pycache__")
            for name in sorted(files):
                yield os.path.join(root, name)


def first_line(path):
    try:
        with open(path, "rb") as file:
            return file.readline(200).decode("utf-8", "replace")
    except OSError:
        return ""


def cpp_files(source_dir):
    return [p for p in project_files(source_dir) if p.endswith((".cpp", ".h"))]


def shell_files(source_dir):
    return [p for p in project_files(source_dir)
            if p.endswith(".sh") or re.match(r"#!.*\b(ba)?sh\b", first_line(p))]


def python_files(source_dir):
    return [p for p in project_files(source_dir)
            if p.endswith(".py") or re.match(r"#!.*\bpython", first_line(p))]


def tool(name):
    path = shutil.which(name)
    if path is None:
        print(f"style_check: {name} is not installed; skipped")
        sys.exit(SKIP)
    return path


def run(command):
    return subprocess.run(command, check=False).returncode


def check_format(source_dir, _build_dir):
    clang_format = tool("clang-format")
    return run([clang_format, "--dry-run", "--Werror", *cpp_files(source_dir)])


def native_commands(build_dir):
    """The compile commands of native code: the DOS program's and the DOS check's flags are
    the 16-bit compiler's, which clang does not take."""
    with open(os.path.join(build_dir, "compile_commands.json"), encoding="utf-8") as file:
        commands = json.load(file)
    return [c for c in commands if "-m16" not in c.get("command", " ".join(c.get("arguments", [])))]


def check_tidy(source_dir, build_dir):
    clang_tidy = tool("clang-tidy")
    run_clang_tidy = tool("run-clang-tidy")
    commands = native_commands(build_dir)
    own = os.path.realpath(source_dir) + os.sep
    files = sorted({os.path.realpath(os.path.join(c["directory"], c["file"])) for c in commands})
    files = [f for f in files if f.startswith(own) and f.endswith(".cpp")
             and "/build/" not in f[len(own) - 1:]]
    with tempfile.TemporaryDirectory(prefix="flumox96-tidy-") as database:
        with open(os.path.join(database, "compile_commands.json"), "w", encoding="utf-8") as file:
            json.dump(commands, file)
        jobs = str(max(1, len(os.sched_getaffinity(0))))
        return run([run_clang_tidy, "-quiet", "-clang-tidy-binary", clang_tidy, "-p", database,
                    "-j", jobs, *files])


def check_shell(source_dir, _build_dir):
    shellcheck = tool("shellcheck")
    return run([shellcheck, "--severity=warning", "--external-sources", *shell_files(source_dir)])


def check_python(source_dir, _build_dir):
    pyflakes = tool("pyflakes3")
    return run([pyflakes, *python_files(source_dir)])


SUITE = re.compile(r"^\s*(?:TEST|TEST_F|TEST_P|TYPED_TEST|TYPED_TEST_P)\(\s*(\w+)\s*,", re.M)


def check_suites(source_dir, _build_dir):
    """A suite's name says what it tests and ends in Test, so a failing test's full name reads
    as the thing and the behaviour: ArtFileTest.AnXBinsTrailingRecordIsIgnored."""
    wrong = []
    for path in cpp_files(source_dir):
        if "/tests/" not in path:
            continue
        with open(path, encoding="utf-8") as file:
            text = file.read()
        for match in SUITE.finditer(text):
            suite = match.group(1)
            if not re.fullmatch(r"(?:[A-Z][a-z0-9]*)+Test", suite):
                line = text.count("\n", 0, match.start()) + 1
                wrong.append(f"{os.path.relpath(path, source_dir)}:{line}: suite {suite}")
    for entry in wrong:
        print(f"{entry} is not named for what it tests, ending in Test")
    return 1 if wrong else 0


CHECKS = {"format": check_format, "tidy": check_tidy, "shell": check_shell,
          "python": check_python, "suites": check_suites}


def main():
    if len(sys.argv) not in (3, 4) or sys.argv[1] not in CHECKS:
        print(__doc__, file=sys.stderr)
        return 2
    build_dir = sys.argv[3] if len(sys.argv) == 4 else None
    return 1 if CHECKS[sys.argv[1]](sys.argv[2], build_dir) else 0


if __name__ == "__main__":
    sys.exit(main())
