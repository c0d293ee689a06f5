#!/usr/bin/python3
"""Site-mode benchmark: cold start to the first finished load, and peak memory.

Runs an installed site app (a copy of Tessarine.exe renamed Shop.exe with an app_config.txt), a
bare Qt WebEngine view (bench_bare_web_view: the engine's floor, nothing of the program around it)
and `chromium --app=<same page>` alternately against the same small page served on 127.0.0.1, each
with a fresh profile every run, and reports medians and the ratios app/floor and app/chromium.

The floor is drawn the way the app draws on this machine: the app is started once with its
start-up trace on (TESSARINE_STARTUP_TRACE=1), which names its drawing choice, and where it picks
Qt Quick's software renderer the bare view runs with QT_QUICK_BACKEND=software. The bare view
drawn through OpenGL ("floor-gl") is measured beside it. After the timed runs (trace off, as in
normal use) the app runs a few more times with the trace on, and the median of each step's time
is printed.

- start: process start until the page's load event has fired (the page then asks the server for
  /loaded, and the server notes the time); split into "to first request" (engine start-up until the
  page's address is fetched) and "request to load" (fetch, parse, render).
- memory: the peak, while starting and 1.5 s after the load, of the sum over the whole process
  tree (every process of the started program's session) of PSS and of RSS.

    site_bench.py --app-dir build/app --bare build/bench/bench_bare_web_view --runs 7 [--chromium /usr/bin/chromium]

Needs DISPLAY (run it under xvfb-run; bench/site_bench.sh does).
"""
import argparse
import http.server
import os
import re
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import threading
import time

PAGE = b"""<!DOCTYPE html><html lang="en"><head><meta charset="utf-8"><title>Bench page</title>
<style>body{font-family:sans-serif;margin:40px;background:#fff}.card{padding:24px;border-radius:12px;
box-shadow:0 2px 8px rgba(0,0,0,.15)}</style></head>
<body onload="new Image().src='/loaded?'+Date.now()"><div class="card"><h1>A small local page</h1>
<p>Some text, a list and a form, as a small site's first page has.</p>
<ul><li>one</li><li>two</li><li>three</li></ul><form><input name="q"><button>Go</button></form></div>
</body></html>"""


class Server:
    def __init__(self):
        self.events = {}
        self.lock = threading.Lock()
        outer = self

        class Handler(http.server.BaseHTTPRequestHandler):
            def do_GET(self):
                path = self.path.split("?")[0]
                with outer.lock:
                    outer.events.setdefault(path, time.monotonic())
                body = PAGE if path == "/" else b""
                self.send_response(200 if path == "/" else 204)
                self.send_header("Content-Type", "text/html; charset=utf-8")
                self.send_header("Content-Length", str(len(body)))
                self.send_header("Cache-Control", "no-store")
                self.end_headers()
                self.wfile.write(body)

            def log_message(self, *args):
                pass

        self.httpd = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
        threading.Thread(target=self.httpd.serve_forever, daemon=True).start()
        self.url = f"http://127.0.0.1:{self.httpd.server_port}/"

    def reset(self):
        with self.lock:
            self.events = {}

    def seen(self, path):
        with self.lock:
            return self.events.get(path)


def session_processes(sid):
    pids = []
    for name in os.listdir("/proc"):
        if not name.isdigit():
            continue
        try:
            with open(f"/proc/{name}/stat") as f:
                fields = f.read().rsplit(")", 1)[1].split()
            if int(fields[3]) == sid:  # fields after the command: state ppid pgrp session
                pids.append(int(name))
        except (OSError, IndexError, ValueError):
            pass
    return pids


def tree_memory(sid):
    return memory_of(session_processes(sid))


def memory_of(pids):
    pss = rss = 0
    for pid in pids:
        try:
            with open(f"/proc/{pid}/smaps_rollup") as f:
                for line in f:
                    if line.startswith("Pss:"):
                        pss += int(line.split()[1])
                    elif line.startswith("Rss:"):
                        rss += int(line.split()[1])
        except OSError:
            pass
    return pss, rss  # KiB


def settled_row(cmd, server, start, memory, timeout=60.0, settle=1.5):
    """Samples memory() (PSS and RSS in KiB) from `start` until the page's load has settled; the
    start's times to the first request and to the finished load, and the peak memory (MiB)."""
    peak_pss = peak_rss = 0
    while True:
        now = time.monotonic()
        pss, rss = memory()
        peak_pss, peak_rss = max(peak_pss, pss), max(peak_rss, rss)
        loaded = server.seen("/loaded")
        if loaded is not None and now - loaded > settle:
            break
        if now - start > timeout:
            raise RuntimeError(f"no finished load within {timeout}s: {cmd}")
        time.sleep(0.02)
    first = server.seen("/")
    return {"start": loaded - start, "to_request": first - start, "request_to_load": loaded - first,
            "pss": peak_pss / 1024.0, "rss": peak_rss / 1024.0}


def run_once(cmd, env, server, timeout=60.0, settle=1.5, stderr=subprocess.DEVNULL):
    server.reset()
    start = time.monotonic()
    proc = subprocess.Popen(cmd, env=env, stdout=subprocess.DEVNULL, stderr=stderr,
                            start_new_session=True)
    try:
        return settled_row(cmd, server, start, lambda: tree_memory(proc.pid), timeout, settle)
    finally:
        os.killpg(proc.pid, signal.SIGTERM)
        try:
            proc.wait(timeout=10)
        except subprocess.TimeoutExpired:
            os.killpg(proc.pid, signal.SIGKILL)
            proc.wait()


TRACE_LINE = re.compile(r"^startup\s+([0-9.]+) ms  (.*)$")


def traced_start(cmd, env, server):
    """One start of the app with its start-up trace on: its steps as (milliseconds, name), in
    order, up to the first finished load."""
    with tempfile.TemporaryFile(mode="w+") as log:
        run_once(cmd, dict(env, TESSARINE_STARTUP_TRACE="1"), server, stderr=log)
        log.seek(0)
        return [(float(m.group(1)), m.group(2)) for m in map(TRACE_LINE.match, log) if m]


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--app-dir", required=True, help="the built program folder (Tessarine.exe, data/)")
    ap.add_argument("--bare", required=True, help="the bare web view floor program")
    ap.add_argument("--runs", type=int, default=7)
    ap.add_argument("--chromium", default=shutil.which("chromium") or "/usr/bin/chromium")
    args = ap.parse_args()
    if not os.path.exists(args.chromium):
        sys.exit(f"{args.chromium} not found: install Debian's chromium (apt-get install chromium)")
    if not os.environ.get("DISPLAY"):
        sys.exit("needs DISPLAY: run under xvfb-run (bench/site_bench.sh does)")

    server = Server()
    work = tempfile.mkdtemp(prefix="site-bench-")
    try:
        app = os.path.join(work, "Shop")
        shutil.copytree(args.app_dir, app)
        os.rename(os.path.join(app, "Tessarine.exe"), os.path.join(app, "Shop.exe"))
        with open(os.path.join(app, "app_config.txt"), "w") as f:
            f.write(server.url + "\n")
        root = os.geteuid() == 0

        def fresh_home(n):
            home = os.path.join(work, f"home-{n}")
            os.makedirs(home)
            env = dict(os.environ, HOME=home, XDG_DATA_HOME=f"{home}/.local/share",
                       XDG_CACHE_HOME=f"{home}/.cache", XDG_CONFIG_HOME=f"{home}/.config")
            env.pop("QT_QPA_PLATFORM", None)
            return home, env

        shop = [os.path.join(app, "Shop.exe")]
        home, env = fresh_home("choice")
        steps = [name for _, name in traced_start(shop, env, server)]
        software = "drawing check: software" in steps
        if not software and "drawing check: OpenGL" not in steps:
            sys.exit("the app's start-up trace names no drawing choice")
        drawing = "Qt Quick's software renderer" if software else "OpenGL"

        results = {"app": [], "floor": [], "floor-gl": [], "chromium": []}

        def start_of(label, i):
            """The command and environment of one timed start of `label` in round i."""
            home, env = fresh_home(f"{label}-{i}")
            if label == "app":
                return shop, env
            if label == "floor":
                if software:
                    env["QT_QUICK_BACKEND"] = "software"
                return [args.bare, server.url], env
            if label == "floor-gl":
                return [args.bare, server.url], env
            cmd = [args.chromium, f"--app={server.url}", f"--user-data-dir={home}/chromium-profile",
                   "--no-first-run", "--no-default-browser-check", "--password-store=basic"]
            if root:
                cmd.append("--no-sandbox")  # the same as the app: no sandbox for root
            return cmd, env

        # Each round starts one further along the order, so that none always comes right after
        # the same one (Chromium's end, its helpers freeing its memory, would otherwise weigh on
        # whatever starts next).
        order = list(results)
        for i in range(args.runs):
            for label in order[i % len(order):] + order[:i % len(order)]:
                cmd, env = start_of(label, i)
                results[label].append(run_once(cmd, env, server))

        def med(label, key):
            return statistics.median(r[key] for r in results[label])

        traces = {"app": [], "floor": []}
        for i in range(min(args.runs, 5)):
            home, env = fresh_home(f"trace-app-{i}")
            traces["app"].append(traced_start(shop, env, server))
            home, env = fresh_home(f"trace-floor-{i}")
            if software:
                env["QT_QUICK_BACKEND"] = "software"
            traces["floor"].append(traced_start([args.bare, server.url], env, server))

        print(f"{args.runs} alternating runs, medians (fresh profile every run); the app draws "
              f"with {drawing}, and so does the floor; floor-gl is the bare view through OpenGL")
        print(f"{'':10} {'start s':>9} {'to request':>11} {'req→load':>9} {'peak PSS MiB':>13} {'peak RSS MiB':>13}")
        for label in ("app", "floor", "floor-gl", "chromium"):
            print(f"{label:10} {med(label, 'start'):9.3f} {med(label, 'to_request'):11.3f} "
                  f"{med(label, 'request_to_load'):9.3f} {med(label, 'pss'):13.1f} {med(label, 'rss'):13.1f}")
        print(f"ratio app/floor: start {med('app', 'start') / med('floor', 'start'):.2f} (goal <= 1.05), "
              f"to request {med('app', 'to_request') / med('floor', 'to_request'):.2f}, "
              f"memory PSS {med('app', 'pss') / med('floor', 'pss'):.2f} (goal <= 1.03), "
              f"RSS {med('app', 'rss') / med('floor', 'rss'):.2f}")
        print(f"ratio app/floor-gl: start {med('app', 'start') / med('floor-gl', 'start'):.2f}, "
              f"memory PSS {med('app', 'pss') / med('floor-gl', 'pss'):.2f}, "
              f"RSS {med('app', 'rss') / med('floor-gl', 'rss'):.2f}")
        print(f"ratio app/chromium: start {med('app', 'start') / med('chromium', 'start'):.2f} (goal <= 0.80), "
              f"memory PSS {med('app', 'pss') / med('chromium', 'pss'):.2f}, "
              f"RSS {med('app', 'rss') / med('chromium', 'rss'):.2f} (goal <= 1.00)")
        # The steps of a start in the order of the app's first traced one; a step's time is the
        # median over the traced starts of the time since the step before. The floor has a few of
        # the app's steps (main, toolkit, profile, page, page requested, window shown).
        def medians(label):
            ats, durations = {}, {}
            for trace in traces[label]:
                before = 0.0
                for at, name in trace:
                    ats.setdefault(name, []).append(at)
                    durations.setdefault(name, []).append(at - before)
                    before = at
            return ({n: statistics.median(v) for n, v in ats.items()},
                    {n: statistics.median(v) for n, v in durations.items()})

        app_at, app_took = medians("app")
        floor_at, floor_took = medians("floor")
        print(f"start-up trace, medians of {len(traces['app'])} starts each: ms since the process "
              f"started, and the step's own time")
        print(f"{'':34} {'app at':>8} {'took':>7} {'floor at':>9} {'took':>7}")
        for _, name in traces["app"][0]:
            floor = f"{floor_at[name]:9.1f} {floor_took[name]:7.1f}" if name in floor_at else ""
            print(f"  {name:32} {app_at[name]:8.1f} {app_took[name]:7.1f} {floor}")
    finally:
        shutil.rmtree(work, ignore_errors=True)
        server.httpd.shutdown()


if __name__ == "__main__":
    main()
