#!/usr/bin/python3
"""Several site apps at once: total memory, and a later app's start against a cold start.

Starts N installed site apps one after another (copies of Tessarine.exe, each in its own folder
under its own name, Mail.exe, Chat.exe, ..., with its own app_config.txt, so each has its own web
profile), all with one fresh HOME and XDG folders, as one user has them; and, alternating with
them in the same run, N `chromium --app=` windows of one fresh Chromium profile, the first a cold
start of the browser and each later one handed to it. Each app shows its own small local page,
served by its own HTTP server on 127.0.0.1 (one origin per app, as different sites have).

- first finished load and memory are taken as bench/site_bench.py takes them, with its helpers: the
  page's load event asks its server for /loaded and the server notes the time; memory is the peak
  of PSS and of RSS summed over every process of every started program's session, and also over
  the processes that left their session for one of their own and were handed to init, when their
  HOME is the run's (Chromium's two crash handlers do that: about 3 MiB PSS, 9 MiB RSS).
- k apps: the peak total while the k-th app starts and for 1.5 s after its load, the k-1 before it
  still open. Each process is counted once.
- cold start: the first app's start to its first finished load; later start: the same for apps 2..N
  (the median), each started once the ones before it have loaded and settled.

    multi_app_bench.py --app-dir build/app --apps 5 --runs 3 [--chromium /usr/bin/chromium]

Needs DISPLAY (run it under xvfb-run; bench/multi_app_bench.sh does).
"""
import argparse
import os
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import time

from site_bench import Server, memory_of, settled_row

NAMES = ["Mail", "Chat", "Calendar", "Docs", "Notes"]
SETTLE = 1.5  # seconds of sampling after a load, as site_bench.py
TIMEOUT = 60.0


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


def run_sequence(commands, servers, env):
    """Starts commands[k] one after another, each once the one before has loaded and settled, all
    left running; returns per app its start-to-load times and the peak total memory while it came."""
    for s in servers:
        s.reset()
    procs, sessions, rows = [], [], []
    try:
        for cmd, server in zip(commands, servers):
            start = time.monotonic()
            proc = subprocess.Popen(cmd, env=env, stdout=subprocess.DEVNULL,
                                    stderr=subprocess.DEVNULL, start_new_session=True)
            procs.append(proc)
            sessions.append(proc.pid)
            rows.append(settled_row(
                cmd, server, start, lambda: memory_of(sequence_processes(sessions, env["HOME"])),
                TIMEOUT, SETTLE))
            # A Chromium start that handed its window to the running browser has ended by now: its
            # session is empty and need not be read again.
            if proc.poll() is not None and len(sessions) > 1:
                sessions.remove(proc.pid)
    finally:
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
    return rows


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--app-dir", required=True, help="the built program folder (Tessarine.exe, data/)")
    ap.add_argument("--apps", type=int, default=5)
    ap.add_argument("--runs", type=int, default=3)
    ap.add_argument("--chromium", default=shutil.which("chromium") or "/usr/bin/chromium")
    args = ap.parse_args()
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
        results = {"app": [], "chromium": []}
        for i in range(args.runs):
            # Alternate which of the two goes first, so that noise drifting across a run hits both.
            for label in (("app", "chromium") if i % 2 == 0 else ("chromium", "app")):
                home, env = fresh_env(work, f"{label}-{i}")
                if label == "app":
                    commands = [[exe] for exe in exes]
                else:
                    flags = [f"--user-data-dir={home}/chromium-profile", "--no-first-run",
                             "--no-default-browser-check", "--password-store=basic",
                             "--disable-background-networking", "--disable-component-update",
                             "--disable-sync", "--disable-quic"]
                    if root:
                        flags.append("--no-sandbox")  # the same as the app: no sandbox for root
                    commands = [[args.chromium, f"--app={s.url}"] + flags for s in servers]
                results[label].append(run_sequence(commands, servers, env))

        def med(label, k, key):  # k counts from 1
            return statistics.median(run[k - 1][key] for run in results[label])

        def cold(label, key="start"):
            return statistics.median(run[0][key] for run in results[label])

        def later(label, key="start"):
            return statistics.median(row[key] for run in results[label] for row in run[1:])

        print(f"{args.apps} apps, {args.runs} alternating runs, medians "
              f"(fresh HOME and profiles every run)")
        print("total memory with k apps open (peak while the k-th starts and settles):")
        print(f"{'k':>3} {'app PSS':>9} {'chromium PSS':>13} {'ratio':>6}"
              f" {'app RSS':>9} {'chromium RSS':>13} {'ratio':>6}   (MiB)")
        for k in range(1, args.apps + 1):
            ap_, cp = med("app", k, "pss"), med("chromium", k, "pss")
            ar, cr = med("app", k, "rss"), med("chromium", k, "rss")
            print(f"{k:>3} {ap_:9.1f} {cp:13.1f} {ap_ / cp:6.2f} {ar:9.1f} {cr:13.1f} {ar / cr:6.2f}")
        print("start to the first finished load (s):")
        print(f"{'':10} {'cold':>7} {'later':>7} {'later/cold':>11}"
              f" {'cold: to request':>17} {'later: to request':>18}")
        for label in ("app", "chromium"):
            print(f"{label:10} {cold(label):7.3f} {later(label):7.3f} "
                  f"{later(label) / cold(label):11.2f} {cold(label, 'to_request'):17.3f} "
                  f"{later(label, 'to_request'):18.3f}")
        n = args.apps
        print(f"{n} apps against {n} chromium app windows: memory PSS "
              f"{med('app', n, 'pss') / med('chromium', n, 'pss'):.2f}, "
              f"RSS {med('app', n, 'rss') / med('chromium', n, 'rss'):.2f} (goal <= 0.80)")
        print(f"app later start / app cold start: {later('app') / cold('app'):.2f} (goal <= 0.50)")
        for label in ("app", "chromium"):
            for i, run in enumerate(results[label]):
                print(f"  {label} run {i}: starts(ms) "
                      + " ".join(f"{r['start'] * 1000:.0f}" for r in run)
                      + "  PSS(MiB) " + " ".join(f"{r['pss']:.0f}" for r in run))
    finally:
        shutil.rmtree(work, ignore_errors=True)
        for s in servers:
            s.httpd.shutdown()


if __name__ == "__main__":
    main()
