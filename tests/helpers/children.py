"""Child processes that never outlive their test, and temporary folders that never stay.

Each child runs in a session of its own, asked to end (SIGTERM) when the test's process dies.
A test killed at its time-out runs no clean-up of its own, so a keeper process, started when
this module is first imported, is told of every session and folder while they exist. When the
test ends, however it ends, the keeper sees its pipe close: it ends the sessions still named,
asked first and then killed, and only then removes the folders still named, so that no child
writes into a folder after it is gone."""

import ctypes
import os
import shutil
import signal
import subprocess
import tempfile
import time

PR_SET_PDEATHSIG = 1


def live_members(session):
    """The processes of the session that are alive; one that ended but is not yet reaped
    holds no file and no folder. A child's session holds all it started but daemons, the
    jobs a shell in it runs in process groups of their own too."""
    members = []
    for name in os.listdir("/proc"):
        if not name.isdigit():
            continue
        try:
            with open("/proc/%s/stat" % name, "rb") as stat:
                fields = stat.read().rsplit(b")", 1)[1].split()
        except (OSError, IndexError):
            continue
        # After the name: the state, the parent, the process group and the session.
        if int(fields[3]) == session and fields[0] not in (b"Z", b"X"):
            members.append(int(name))
    return members


def end_session(session, grace=5):
    """Ends every process of the session, asked first and then killed; returns once none is
    alive, or after some seconds in any case."""
    for ending in (signal.SIGTERM, signal.SIGKILL):
        members = live_members(session)
        if not members:
            return
        for member in members:
            try:
                os.kill(member, ending)
            except (ProcessLookupError, PermissionError):
                pass
        deadline = time.monotonic() + grace
        while members and time.monotonic() < deadline:
            time.sleep(0.005)
            members = live_members(session)


def _keep(notes):
    # Out of the test's session, with no descriptor of the test's but its notes, so that
    # nobody waits for the keeper's output and a pipe the test holds closes when it does.
    os.setsid()
    nothing = os.open(os.devnull, os.O_RDWR)
    for standard in (0, 1, 2):
        os.dup2(nothing, standard)
    os.closerange(3, notes)
    os.closerange(notes + 1, 1024)
    sessions, folders = set(), set()
    pending = b""
    while True:
        try:
            chunk = os.read(notes, 4096)
        except InterruptedError:
            continue
        if not chunk:
            break
        *records, pending = (pending + chunk).split(b"\0")
        for record in records:
            change, kind, what = record[:1], record[1:2], record[2:]
            named = sessions if kind == b"s" else folders
            value = int(what) if kind == b"s" else os.fsdecode(what)
            if change == b"+":
                named.add(value)
            else:
                named.discard(value)
    for session in sessions:
        end_session(session)
    for folder in folders:
        shutil.rmtree(folder, ignore_errors=True)
    os._exit(0)


def _start_keeper():
    read_end, write_end = os.pipe()
    os.set_inheritable(write_end, False)
    if os.fork() == 0:
        try:
            os.close(write_end)
            _keep(read_end)
        finally:
            os._exit(0)
    os.close(read_end)
    return write_end


_notes = _start_keeper()


def _note(change, kind, what):
    # A record is shorter than a pipe takes at once, so that none is cut by another.
    os.write(_notes, change + kind + os.fsencode(str(what)) + b"\0")


def temporary_folder(prefix):
    """A folder of its own under TMPDIR, removed by remove_folder or when the test ends."""
    folder = tempfile.mkdtemp(prefix=prefix)
    _note(b"+", b"f", folder)
    return folder


def remove_folder(folder):
    shutil.rmtree(folder, ignore_errors=True)
    _note(b"-", b"f", folder)


def _die_with_test():
    ctypes.CDLL(None).prctl(PR_SET_PDEATHSIG, signal.SIGTERM)


def start(arguments, preexec_fn=None, **options):
    """Starts a program in a session of its own that ends with the test; `preexec_fn` runs in
    the child before the program, as with subprocess.Popen."""
    def prepare():
        _die_with_test()
        if preexec_fn:
            preexec_fn()
    process = subprocess.Popen(arguments, start_new_session=True, preexec_fn=prepare, **options)
    _note(b"+", b"s", process.pid)
    return process


def stop(process, grace=5):
    """Ends the program and everything in its session, and waits for them."""
    end_session(process.pid, grace)
    process.wait()
    _note(b"-", b"s", process.pid)


def run(arguments, timeout=300, check=False, capture_output=False, text=False, **options):
    """Runs a program to its end, as subprocess.run does; at the time-out, or when the test
    is interrupted, it is ended with its whole session."""
    if capture_output:
        options.update(stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    process = start(arguments, text=text, **options)
    try:
        output, error = process.communicate(timeout=timeout)
    finally:
        stop(process)
    result = subprocess.CompletedProcess(arguments, process.returncode, output, error)
    if check:
        result.check_returncode()
    return result
