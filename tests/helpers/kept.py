"""Runs a test's program so that nothing of it outlives the test: in a session of its own,
with TMPDIR a folder of its own, both ended and removed when the program is done and, should
the test be killed at its time-out, by the keeper of tests/helpers/children.py. For the tests
that are scripts, whose own clean-up a kill cuts short. Exits as the program did.

Usage: kept.py PROGRAM [ARGUMENT...]"""

import os
import sys

import children

if __name__ == "__main__":
    folder = children.temporary_folder("flumox96-kept-")
    try:
        program = children.start(sys.argv[1:], env=dict(os.environ, TMPDIR=folder))
        try:
            code = program.wait()
        finally:
            children.stop(program)
    finally:
        children.remove_folder(folder)
    sys.exit(code if code >= 0 else 128 - code)
