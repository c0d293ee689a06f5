#!/usr/bin/python3
"""Start-up benchmark harness.

Times commands from process start to the first frame of their window on an X display: the moment
the X server reports the first damage (drawing) on a mapped top-level window with the given
title. Runs the commands alternately, so that machine noise hits each alike, and reports medians
and the ratio of each command to the first one (the floor).

    harness.py --runs 7 "Bare=Bare=/path/bench_bare_window" "Shop=Shop=/path/Shop.exe"

Each command is LABEL=WINDOW_TITLE=COMMAND. Needs DISPLAY (run it under xvfb-run).
Optional env for the commands: --home DIR points HOME and the XDG folders there.
"""
import argparse
import os
import shlex
import signal
import statistics
import subprocess
import sys
import time

from Xlib import X, display
from Xlib.ext import damage


def window_title(d, w):
    try:
        name = w.get_full_text_property(d.get_atom("_NET_WM_NAME"), d.get_atom("UTF8_STRING"))
        if not name:
            name = w.get_wm_name()
        return name or ""
    except Exception:
        return ""


def time_once(cmd, title, env, timeout=60.0):
    d = display.Display()
    d.damage_query_version()  # the extension answers nothing until its version is agreed
    root = d.screen().root
    root.change_attributes(event_mask=X.SubstructureNotifyMask)
    d.sync()
    start = time.monotonic()
    proc = subprocess.Popen(cmd, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                            start_new_session=True)
    watched = {}
    result = None
    try:
        while time.monotonic() - start < timeout and result is None:
            while d.pending_events() == 0:
                if time.monotonic() - start > timeout:
                    break
                time.sleep(0.0005)
            if d.pending_events() == 0:
                continue
            ev = d.next_event()
            if ev.type == X.MapNotify:
                w = ev.window
                if window_title(d, w) == title and w.id not in watched:
                    watched[w.id] = w.damage_create(damage.DamageReportNonEmpty)
                    d.sync()
            elif ev.type == d.extension_event.DamageNotify:
                if ev.drawable.id in watched:
                    result = time.monotonic() - start
    finally:
        os.killpg(proc.pid, signal.SIGTERM)
        try:
            proc.wait(timeout=10)
        except subprocess.TimeoutExpired:
            os.killpg(proc.pid, signal.SIGKILL)
            proc.wait()
        d.close()
    if result is None:
        raise RuntimeError(f"no frame of a window titled {title!r} within {timeout}s: {cmd}")
    return result


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--runs", type=int, default=7)
    ap.add_argument("--home", default=None)
    ap.add_argument("commands", nargs="+")
    args = ap.parse_args()

    env = dict(os.environ)
    env.pop("QT_QPA_PLATFORM", None)
    if args.home:
        env.update(HOME=args.home, XDG_CONFIG_HOME=f"{args.home}/.config",
                   XDG_DATA_HOME=f"{args.home}/.local/share", XDG_CACHE_HOME=f"{args.home}/.cache")
    specs = []
    for c in args.commands:
        label, title, command = c.split("=", 2)
        specs.append((label, title, shlex.split(command)))

    # An X server resets itself when its last client leaves, and refuses connections meanwhile:
    # one connection held for the whole run keeps it up between the timed starts.
    keeper = display.Display()
    times = {label: [] for label, _, _ in specs}
    for _ in range(args.runs):
        for label, title, cmd in specs:
            times[label].append(time_once(cmd, title, env))

    keeper.close()
    floor = statistics.median(times[specs[0][0]])
    for label, _, _ in specs:
        med = statistics.median(times[label])
        runs = " ".join(f"{t * 1000:.0f}" for t in times[label])
        print(f"{label:>12}: median {med * 1000:7.1f} ms  ratio {med / floor:5.2f}  runs(ms): {runs}")


if __name__ == "__main__":
    sys.exit(main())
