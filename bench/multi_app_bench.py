#!/usr/bin/python3
"""Several site apps at once: total memory, a later app's start against a cold start, and what one
app opened and closed many times beside another leaves in the engine host.

Installs N site apps (copies of Tessarine.exe, each in its own folder under its own name, Mail.exe,
Chat.exe, ..., with its own app_config.txt, so each has its own web profile), all run with one
fresh HOME and XDG folders, as one user has them; and, alternating with them in the same run, N
`chromium --app=` windows of one fresh Chromium profile. Each app shows its own small local page,
served by its own HTTP server on 127.0.0.1 (one origin per app, as different sites have).

Modes (--modes, a comma list; all three by default):
- sequence: the N started one after another, each once the one before has loaded and settled, all
  left open. The first is a cold start (of the engine host, of the browser), each later one is
  handed to it. k apps: the peak total memory while the k-th app starts and for 1.5 s after its
  load, the k-1 before it still open. Cold start: the first app's start to its first finished
  load; later start: the same for apps 2..N (the median).
- together: the N started at the same instant (as a login's autostart does), Chromium's N windows
  likewise on one profile. The peak total memory until 1.5 s after the last load, each app's start
  to its first finished load, and how many of the started processes are left running (one: they
  all share one engine, or one browser).
- churn (the apps only): with the first app open, the second is started and, once loaded, closed
  with the window system's close request (WM_DELETE_WINDOW, as a window manager's close button
  sends it), --cycles times. The engine host's own PSS, its private and anonymous memory and its
  open files (/proc/<pid>/fd) with the first app alone, after the first cycle and after the last,
  settled; and the PSS of every process of the host's session (its engine's zygotes and the pages'
  processes), and their number.

First finished load and memory are taken as bench/site_bench.py takes them, with its helpers: the
page's load event asks its server for /loaded and the server notes the time; memory is the sum of
PSS and of RSS over every process of every started program's session, and also over the processes
that left their session for one of their own and were handed to init, when their HOME is the run's
(Chromium's two crash handlers do that: about 3 MiB PSS, 9 MiB RSS). Each process is counted once.

    multi_app_bench.py --app-dir build/app --apps 10 --runs 3 [--modes sequence,together,churn]
                       [--cycles 40] [--chromium /usr/bin/chromium]

Needs DISPLAY (run it under xvfb-run; bench/multi_app_bench.sh does).
"""
import argparse
import collections
import os
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import time

from Xlib import X, display, error, protocol

from site_bench import Server, memory_of, session_processes, settled_row

NAMES = ["Mail", "Chat", "Calendar", "Docs", "Notes"]
MODES = ("sequence", "together", "churn")
SETTLE = 1.5  # seconds of sampling after a load, as site_bench.py
TIMEOUT = 60.0
STUCK = 20.0  # seconds without a further load after which starts at one instant are given up
POLL = 0.02

GOAL_MEMORY = 0.70  # N apps' PSS against N Chromium app windows, in both modes
GOAL_LATER = 0.30  # a later start against a cold start
GOAL_CHURN_PSS = 15.0  # MiB the host may grow over the churn


def app_names(n):
    return [NAMES[i] if i < len(NAMES) else f"App{i + 1}" for i in range(n)]


def install_apps(app_dir, work, servers):
    """One installed copy per server: <work>/<Name>/<Name>.exe beside its own app_config.txt."""
    exes = []
    for name, server in zip(app_names(len(servers)), servers):
        folder = os.path.join(work, name)
        shutil.copytree(app_dir, folder)
        exe = os.path.join(folder, f"{name}.exe")
        os.rename(os.path.join(folder, "Tessarine.exe"), exe)
        with open(os.path.join(folder, "app_config.txt"), "w") as f:
            f.write(server.url + "\n")
        exes.append(exe)
    return exes


def fresh_env(work, label):
    home = os.path.join(work, label)
    runtime = os.path.join(home, "run")
    os.makedirs(runtime, mode=0o700)
    env = dict(os.environ, HOME=home, XDG_DATA_HOME=f"{home}/.local/share",
               XDG_CACHE_HOME=f"{home}/.cache", XDG_CONFIG_HOME=f"{home}/.config",
               XDG_RUNTIME_DIR=runtime)
    env.pop("QT_QPA_PLATFORM", None)
    return home, env


def sequence_processes(sessions, home):
    """Every process of the given sessions, and every process handed to init whose HOME is home."""
    marker = f"HOME={home}".encode()
    pids = []
    for name in os.listdir("/proc"):
        if not name.isdigit():
            continue
        try:
            with open(f"/proc/{name}/stat") as f:
                fields = f.read().rsplit(")", 1)[1].split()  # state ppid pgrp session ...
            if int(fields[3]) in sessions:
                pids.append(int(name))
            elif int(fields[1]) == 1:
                with open(f"/proc/{name}/environ", "rb") as f:
                    if marker in f.read().split(b"\0"):
                        pids.append(int(name))
        except (OSError, IndexError, ValueError):
            pass
    return pids


def process_kind(pid):
    """What one process of an engine is: main (the program or browser itself), or its --type
    (zygote, renderer, gpu-process, ...), a utility process with its sub-type."""
    try:
        with open(f"/proc/{pid}/cmdline", "rb") as f:
            args = f.read().decode(errors="replace").split("\0")
    except OSError:
        return None
    options = dict(a[2:].split("=", 1) for a in args if a.startswith("--") and "=" in a)
    kind = options.get("type", "main")
    if kind == "utility" and "utility-sub-type" in options:
        kind += " " + options["utility-sub-type"].rsplit(".", 1)[-1]
    return kind


def breakdown(pids):
    """PSS (MiB) and count of the given processes by kind."""
    kinds = {}
    for pid in pids:
        kind = process_kind(pid)
        if kind is None:
            continue
        count, pss = kinds.get(kind, (0, 0.0))
        kinds[kind] = (count + 1, pss + memory_of([pid])[0] / 1024.0)
    return kinds


def start(cmd, env, log=None):
    """Starts cmd in a session of its own; its output is dropped, or written to the file log."""
    out = open(log, "wb") if log else subprocess.DEVNULL
    try:
        return subprocess.Popen(cmd, env=env, stdout=out, stderr=subprocess.STDOUT,
                                start_new_session=True)
    finally:
        if log:
            out.close()


def said_by(log):
    with open(log, errors="replace") as f:
        return "".join(f.readlines()[-20:])


def stop_all(procs):
    for proc in procs:
        try:
            os.killpg(proc.pid, signal.SIGTERM)
        except ProcessLookupError:
            pass
    for proc in procs:
        try:
            proc.wait(timeout=10)
        except subprocess.TimeoutExpired:
            os.killpg(proc.pid, signal.SIGKILL)
            proc.wait()


def run_sequence(commands, servers, env):
    """Starts commands[k] one after another, each once the one before has loaded and settled, all
    left running; returns per app its start-to-load times and the peak total memory while it came."""
    for s in servers:
        s.reset()
    procs, sessions, rows = [], [], []
    try:
        for cmd, server in zip(commands, servers):
            began = time.monotonic()
            proc = start(cmd, env)
            procs.append(proc)
            sessions.append(proc.pid)
            rows.append(settled_row(
                cmd, server, began, lambda: memory_of(sequence_processes(sessions, env["HOME"])),
                TIMEOUT, SETTLE))
            # A start that handed its window to the running host or browser has ended by now: its
            # session is empty and need not be read again.
            if proc.poll() is not None and len(sessions) > 1:
                sessions.remove(proc.pid)
        rows[-1]["kinds"] = breakdown(sequence_processes(sessions, env["HOME"]))
    finally:
        stop_all(procs)
    return rows


def wait_for(what, condition, timeout=TIMEOUT):
    deadline = time.monotonic() + timeout
    while not condition():
        if time.monotonic() > deadline:
            raise RuntimeError(f"not within {timeout}s: {what}")
        time.sleep(POLL)


def at_gate(pid):
    """Whether the process waits for a named pipe's other end (where the kernel says it sleeps)."""
    try:
        with open(f"/proc/{pid}/wchan") as f:
            return f.read() == "wait_for_partner"
    except OSError:
        return False


def run_together(commands, servers, env):
    """Starts every command at the same instant and samples until every page has loaded and
    settled, or no further page has loaded for STUCK seconds; the peak total memory, the starts'
    times to their loads, how many loaded, and how many of the started processes are left running
    (the one host or browser that holds the windows; more when starts did not find it)."""
    for s in servers:
        s.reset()
    procs = []
    peak_pss = peak_rss = 0
    # Each start waits in a shell for the gate (a named pipe) to open, then becomes its program:
    # once every one waits there, opening the pipe's writing end lets them all go at one instant.
    gate = os.path.join(env["HOME"], "gate")
    os.mkfifo(gate)
    try:
        for cmd in commands:
            procs.append(start(["/bin/sh", "-c", ': <"$0"; exec "$@"', gate] + cmd, env))
        sessions = [p.pid for p in procs]
        wait_for("every start at the gate", lambda: all(at_gate(p.pid) for p in procs))
        began = time.monotonic()
        os.close(os.open(gate, os.O_WRONLY))
        while True:
            now = time.monotonic()
            pss, rss = memory_of(sequence_processes(sessions, env["HOME"]))
            peak_pss, peak_rss = max(peak_pss, pss), max(peak_rss, rss)
            loads = [t - began for t in (s.seen("/loaded") for s in servers) if t is not None]
            if len(loads) == len(servers) and now - began - max(loads) > SETTLE:
                break
            if now - began - max(loads, default=0.0) > STUCK:
                break
            time.sleep(POLL)
        running = sum(p.poll() is None for p in procs)
        failed = sum(p.poll() not in (None, 0) for p in procs)
    finally:
        stop_all(procs)
    loads.sort()
    return {"pss": peak_pss / 1024.0, "rss": peak_rss / 1024.0, "loaded": len(loads),
            "first": loads[0] if loads else None, "last": loads[-1] if loads else None,
            "median": statistics.median(loads) if loads else None, "running": running,
            "failed": failed}


# --- the churn ---------------------------------------------------------------------------------

def pss_of(pid):
    return memory_of([pid])[0] / 1024.0


def private_of(pid):
    """The process's own memory (MiB): its private pages, which no sharing with its helper
    processes moves, unlike PSS."""
    kib = 0
    with open(f"/proc/{pid}/smaps_rollup") as f:
        for line in f:
            if line.startswith(("Private_Clean:", "Private_Dirty:")):
                kib += int(line.split()[1])
    return kib / 1024.0


def anonymous_of(pid):
    """The process's anonymous memory (MiB): what it allocated itself. Its private pages also count
    the pages of the libraries it maps that no other process has resident at the moment, which
    come and go with the engine's helper processes by tens of MiB, and so does its PSS."""
    with open(f"/proc/{pid}/smaps_rollup") as f:
        for line in f:
            if line.startswith("Anonymous:"):
                return int(line.split()[1]) / 1024.0
    return 0.0


def fd_kinds(pid):
    """The process's open files by kind: socket, pipe, anon_inode:[eventfd], ... and each path."""
    kinds = collections.Counter()
    for fd in os.listdir(f"/proc/{pid}/fd"):
        try:
            target = os.readlink(f"/proc/{pid}/fd/{fd}")
        except OSError:
            continue
        if target.startswith(("socket:", "pipe:")):
            target = target.split(":")[0]
        kinds[target] += 1
    return kinds


def settled_figures(host):
    """The host's PSS (median of samples over a second), its open files, and its session's PSS and
    number of processes, once the last close has had time to settle."""
    time.sleep(SETTLE)
    samples = []
    for _ in range(10):
        samples.append((pss_of(host), memory_of(session_processes(host))[0] / 1024.0,
                        len(session_processes(host)), private_of(host), anonymous_of(host)))
        time.sleep(0.1)
    return {"host_pss": statistics.median(s[0] for s in samples),
            "tree_pss": statistics.median(s[1] for s in samples),
            "processes": statistics.median(s[2] for s in samples),
            "host_private": statistics.median(s[3] for s in samples),
            "host_anon": statistics.median(s[4] for s in samples), "fds": fd_kinds(host)}


class Windows:
    """Finds a site app's windows on the X display by their class and asks them to close."""

    def __init__(self):
        self.d = display.Display()
        self.root = self.d.screen().root
        self.protocols = self.d.intern_atom("WM_PROTOCOLS")
        self.delete = self.d.intern_atom("WM_DELETE_WINDOW")

    def shown(self, name):
        found = []

        def walk(window, depth):  # top-levels, or one below a window manager's frames
            try:
                children = window.query_tree().children
            except error.XError:
                return
            for child in children:
                try:
                    cls = child.get_wm_class()
                    viewable = child.get_attributes().map_state == X.IsViewable
                except error.XError:
                    continue
                if cls and cls[0] == name and viewable:
                    found.append(child)
                elif depth < 1:
                    walk(child, depth + 1)

        walk(self.root, 0)
        return found

    def close(self, window):
        event = protocol.event.ClientMessage(
            window=window, client_type=self.protocols,
            data=(32, [self.delete, X.CurrentTime, 0, 0, 0]))
        window.send_event(event, event_mask=X.NoEventMask)
        self.d.sync()


def host_alive(host, cycle):
    if host.poll() is not None:
        how = (f"signal {-host.returncode}" if host.returncode < 0
               else f"status {host.returncode}")
        raise RuntimeError(f"the engine host ended ({how}) in cycle {cycle + 1}")


def run_churn(exes, servers, env, cycles, hold):
    """With the first app open, opens and closes the second `cycles` times, each time `hold`
    seconds after its window is up and its page loaded; the host's figures with the first app
    alone, after the first cycle and after the last."""
    for s in servers:
        s.reset()
    windows = Windows()
    other = os.path.splitext(os.path.basename(exes[1]))[0]
    lock = os.path.join(env["XDG_DATA_HOME"], "Veltorum", "Tessarine", "WebProfiles", other,
                        "instance.lock")
    host = start([exes[0]], env, os.path.join(env["HOME"], "host.log"))
    try:
        wait_for("the first app's load", lambda: servers[0].seen("/loaded") is not None)
        figures = {"alone": settled_figures(host.pid)}
        opens, closes, trace = [], [], []
        for cycle in range(cycles):
            servers[1].reset()
            began = time.monotonic()
            log = os.path.join(env["HOME"], f"{other}-{cycle + 1}.log")
            handed = start([exes[1]], env, log)
            wait_for(f"{other}'s load, cycle {cycle + 1}",
                     lambda: servers[1].seen("/loaded") is not None)
            opens.append(servers[1].seen("/loaded") - began)
            # The start was handed to the host: it has ended, with success, and holds no engine.
            try:
                status = handed.wait(timeout=10)
            except subprocess.TimeoutExpired:
                stop_all([handed])
                raise RuntimeError(f"{other}'s start {cycle + 1} ran alone, not in the host; "
                                   f"it said:\n{said_by(log)}\nthe host said:\n"
                                   f"{said_by(os.path.join(env['HOME'], 'host.log'))}") from None
            if status != 0:
                raise RuntimeError(f"{other}'s start {cycle + 1} ended with status {status}; it "
                                   f"said:\n{said_by(log)}")
            if not os.path.exists(lock):
                raise RuntimeError(f"no profile lock at {lock} while {other} is open")
            wait_for(f"{other}'s window", lambda: windows.shown(other))
            # Used for a moment, as a person would, before it is closed.
            time.sleep(hold)
            host_alive(host, cycle)
            closing = time.monotonic()
            for window in windows.shown(other):
                windows.close(window)
            # Gone once its window is and its profile is free again: the next start opens anew.
            wait_for(f"{other} to close, cycle {cycle + 1}",
                     lambda: not windows.shown(other) and not os.path.exists(lock))
            closes.append(time.monotonic() - closing)
            host_alive(host, cycle)
            if cycle == 0:
                figures["first"] = settled_figures(host.pid)
            if (cycle + 1) % 10 == 0:
                trace.append(pss_of(host.pid))
        figures["last"] = settled_figures(host.pid)
        host_alive(host, cycles - 1)
    finally:
        stop_all([host])
    figures["trace"] = trace
    figures["open"] = statistics.median(opens)
    figures["close"] = statistics.median(closes)
    return figures


def fd_change(before, after):
    changes = [f"{kind} {after[kind] - before[kind]:+d}" for kind in sorted(set(before) | set(after))
               if after[kind] != before[kind]]
    return ", ".join(changes) if changes else "none"


# --- the report ---------------------------------------------------------------------------------

def report_sequence(results, apps):
    def med(label, k, key):  # k counts from 1
        return statistics.median(run[k - 1][key] for run in results[label])

    def cold(label, key="start"):
        return statistics.median(run[0][key] for run in results[label])

    def later(label, key="start"):
        return statistics.median(row[key] for run in results[label] for row in run[1:])

    print("one after another: total memory with k apps open (peak while the k-th starts and "
          "settles):")
    print(f"{'k':>3} {'app PSS':>9} {'chromium PSS':>13} {'ratio':>6}"
          f" {'app RSS':>9} {'chromium RSS':>13} {'ratio':>6}   (MiB)")
    for k in range(1, apps + 1):
        ap_, cp = med("app", k, "pss"), med("chromium", k, "pss")
        ar, cr = med("app", k, "rss"), med("chromium", k, "rss")
        print(f"{k:>3} {ap_:9.1f} {cp:13.1f} {ap_ / cp:6.2f} {ar:9.1f} {cr:13.1f} {ar / cr:6.2f}")
    per_app = {label: (med(label, apps, "pss") - med(label, 1, "pss")) / (apps - 1)
               for label in ("app", "chromium")}
    print(f"each further app: app {per_app['app']:.1f} MiB PSS, "
          f"chromium {per_app['chromium']:.1f} MiB PSS")
    print("start to the first finished load (s):")
    print(f"{'':10} {'cold':>7} {'later':>7} {'later/cold':>11}"
          f" {'cold: to request':>17} {'later: to request':>18}")
    for label in ("app", "chromium"):
        print(f"{label:10} {cold(label):7.3f} {later(label):7.3f} "
              f"{later(label) / cold(label):11.2f} {cold(label, 'to_request'):17.3f} "
              f"{later(label, 'to_request'):18.3f}")
    print(f"where the memory goes with {apps} open (PSS MiB and processes, the median run):")
    for label in ("app", "chromium"):
        runs = sorted(results[label], key=lambda run: run[-1]["pss"])
        kinds = runs[len(runs) // 2][-1]["kinds"]
        print(f"  {label}: " + ", ".join(
            f"{kind} {pss:.1f} ({count})"
            for kind, (count, pss) in sorted(kinds.items(), key=lambda item: -item[1][1])))
    for label in ("app", "chromium"):
        for i, run in enumerate(results[label]):
            print(f"  {label} run {i}: starts(ms) "
                  + " ".join(f"{r['start'] * 1000:.0f}" for r in run)
                  + "  PSS(MiB) " + " ".join(f"{r['pss']:.0f}" for r in run))
    return (med("app", apps, "pss") / med("chromium", apps, "pss"),
            later("app") / cold("app"))


def report_together(results, apps, chromium_one_after_another):
    """Prints the figures of the starts at one instant; returns the PSS ratio against Chromium's
    windows started together, and against its windows opened one after another (None when that
    mode did not run)."""
    def med(label, key):
        values = [run[key] for run in results[label] if run[key] is not None]
        return statistics.median(values) if values else float("nan")

    print(f"together: {apps} started at the same instant (peak until 1.5 s after the last load):")
    print(f"{'':10} {'PSS MiB':>9} {'RSS MiB':>9} {'first s':>8} {'median s':>9} {'last s':>7}"
          f"   loaded, left running (per run)")
    for label in ("app", "chromium"):
        print(f"{label:10} {med(label, 'pss'):9.1f} {med(label, 'rss'):9.1f} "
              f"{med(label, 'first'):8.3f} {med(label, 'median'):9.3f} {med(label, 'last'):7.3f}   "
              + ", ".join(f"{r['loaded']}/{apps} {r['running']}" for r in results[label]))
    print(f"ratio app/chromium: PSS {med('app', 'pss') / med('chromium', 'pss'):.2f}, "
          f"RSS {med('app', 'rss') / med('chromium', 'rss'):.2f}, "
          f"last load {med('app', 'last') / med('chromium', 'last'):.2f}")
    against_sequence = None
    if chromium_one_after_another is not None:
        against_sequence = med("app", "pss") / chromium_one_after_another
        print(f"ratio app started together / chromium's {apps} windows opened one after another: "
              f"PSS {against_sequence:.2f}")
    for label in ("app", "chromium"):
        for i, run in enumerate(results[label]):
            times = (f"loads(ms) first {run['first'] * 1000:.0f} last {run['last'] * 1000:.0f}"
                     if run["loaded"] else "no load")
            print(f"  {label} run {i}: PSS(MiB) {run['pss']:.0f}, {times}, loaded "
                  f"{run['loaded']}/{apps}, left running {run['running']}, "
                  f"failed starts {run['failed']}")
    return med("app", "pss") / med("chromium", "pss"), against_sequence


def report_churn(results, cycles):
    print(f"churn: the second app opened and closed {cycles} times beside the first "
          f"(settled figures, MiB):")
    print(f"{'':8} {'host PSS':>9} {'host private':>13} {'host anon':>10} {'session PSS':>12}"
          f" {'processes':>10} {'open files':>11}")
    for stage in ("alone", "first", "last"):
        rows = [r[stage] for r in results]
        print(f"{stage:8} {statistics.median(r['host_pss'] for r in rows):9.1f} "
              f"{statistics.median(r['host_private'] for r in rows):13.1f} "
              f"{statistics.median(r['host_anon'] for r in rows):10.1f} "
              f"{statistics.median(r['tree_pss'] for r in rows):12.1f} "
              f"{statistics.median(r['processes'] for r in rows):10.0f} "
              f"{statistics.median(sum(r['fds'].values()) for r in rows):11.0f}")
    growth = [r["last"]["host_pss"] - r["first"]["host_pss"] for r in results]
    growth_alone = [r["last"]["host_pss"] - r["alone"]["host_pss"] for r in results]
    print(f"host PSS, last - first cycle: {statistics.median(growth):+.1f} MiB "
          f"(runs: {' '.join(f'{g:+.1f}' for g in growth)}); last - alone: "
          f"{statistics.median(growth_alone):+.1f} MiB")
    anon = [r["last"]["host_anon"] - r["first"]["host_anon"] for r in results]
    print(f"host anonymous, last - first cycle: {statistics.median(anon):+.1f} MiB "
          f"(runs: {' '.join(f'{g:+.1f}' for g in anon)})")
    for i, r in enumerate(results):
        print(f"  run {i}: open files alone {sum(r['alone']['fds'].values())}, first "
              f"{sum(r['first']['fds'].values())}, last {sum(r['last']['fds'].values())}; "
              f"first to last: {fd_change(r['first']['fds'], r['last']['fds'])}; alone to first: "
              f"{fd_change(r['alone']['fds'], r['first']['fds'])}; open {r['open'] * 1000:.0f} ms, "
              f"close {r['close'] * 1000:.0f} ms (medians); host PSS every 10 cycles "
              + " ".join(f"{p:.0f}" for p in r["trace"]))
    def same_fds(stage):
        return all(sum(r[stage]["fds"].values()) == sum(r["last"]["fds"].values())
                   for r in results)

    return (statistics.median(growth_alone), statistics.median(growth), statistics.median(anon),
            same_fds("alone"), same_fds("first"))


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--app-dir", required=True, help="the built program folder (Tessarine.exe, data/)")
    ap.add_argument("--apps", type=int, default=5)
    ap.add_argument("--runs", type=int, default=3)
    ap.add_argument("--modes", default=",".join(MODES), help="comma list of " + ", ".join(MODES))
    ap.add_argument("--cycles", type=int, default=40, help="opens and closes in the churn")
    ap.add_argument("--hold", type=float, default=1.0,
                    help="seconds the churn's app stays open after its load before it is closed")
    ap.add_argument("--chromium", default=shutil.which("chromium") or "/usr/bin/chromium")
    args = ap.parse_args()
    modes = [m for m in args.modes.split(",") if m]
    if not modes or any(m not in MODES for m in modes):
        sys.exit(f"--modes takes a comma list of {', '.join(MODES)}")
    if args.apps < 2:
        sys.exit("--apps must be at least 2: a later start needs a first")
    if not os.path.exists(args.chromium):
        sys.exit(f"{args.chromium} not found: install Debian's chromium (apt-get install chromium)")
    if not os.environ.get("DISPLAY"):
        sys.exit("needs DISPLAY: run under xvfb-run (bench/multi_app_bench.sh does)")

    servers = [Server() for _ in range(args.apps)]
    work = tempfile.mkdtemp(prefix="multi-app-bench-")
    root = os.geteuid() == 0
    try:
        exes = install_apps(args.app_dir, work, servers)

        def commands(label, home):
            if label == "app":
                return [[exe] for exe in exes]
            flags = [f"--user-data-dir={home}/chromium-profile", "--no-first-run",
                     "--no-default-browser-check", "--password-store=basic",
                     "--disable-background-networking", "--disable-component-update",
                     "--disable-sync", "--disable-quic"]
            if root:
                flags.append("--no-sandbox")  # the same as the app: no sandbox for root
            return [[args.chromium, f"--app={s.url}"] + flags for s in servers]

        results = {m: {"app": [], "chromium": []} for m in ("sequence", "together")}
        churn = []
        for i in range(args.runs):
            # Alternate which of the two goes first, so that noise drifting across a run hits both.
            order = ("app", "chromium") if i % 2 == 0 else ("chromium", "app")
            for mode, run in (("sequence", run_sequence), ("together", run_together)):
                if mode not in modes:
                    continue
                for label in order:
                    home, env = fresh_env(work, f"{mode}-{label}-{i}")
                    results[mode][label].append(run(commands(label, home), servers, env))
            if "churn" in modes:
                home, env = fresh_env(work, f"churn-{i}")
                churn.append(run_churn(exes, servers, env, args.cycles, args.hold))

        n = args.apps
        print(f"{n} apps, {args.runs} alternating runs, medians (fresh HOME and profiles every run)")
        summary = []
        if "sequence" in modes:
            memory, later = report_sequence(results["sequence"], n)
            summary.append(f"{n} apps one after another against {n} chromium app windows: PSS "
                           f"{memory:.2f} (goal <= {GOAL_MEMORY:.2f})")
            summary.append(f"app later start / app cold start: {later:.2f} "
                           f"(goal <= {GOAL_LATER:.2f})")
        if "together" in modes:
            chromium_n = (statistics.median(run[n - 1]["pss"]
                                            for run in results["sequence"]["chromium"])
                          if "sequence" in modes else None)
            memory, against_sequence = report_together(results["together"], n, chromium_n)
            summary.append(f"{n} apps started together against {n} chromium app windows started "
                           f"together: PSS {memory:.2f}"
                           + (f", against {n} opened one after another: {against_sequence:.2f}"
                              if against_sequence is not None else "")
                           + f" (goal <= {GOAL_MEMORY:.2f})")
        if "churn" in modes:
            growth_alone, growth, anon, same_alone, same_first = report_churn(churn, args.cycles)

            def said(same):
                return "unchanged" if same else "changed"

            summary.append(f"churn of {args.cycles}: host PSS {growth_alone:+.1f} MiB against the "
                           f"first app alone, {growth:+.1f} MiB against the first cycle (goal "
                           f"within {GOAL_CHURN_PSS:.0f}), its anonymous memory {anon:+.1f} MiB "
                           f"against the first cycle; open files {said(same_alone)} against "
                           f"the first app alone, {said(same_first)} against the first cycle "
                           f"(goal unchanged)")
        print("\n".join(summary))
    finally:
        shutil.rmtree(work, ignore_errors=True)
        for s in servers:
            s.httpd.shutdown()


if __name__ == "__main__":
    main()
