#!/usr/bin/python3
"""Start-up benchmark harness.

Times commands from process start to the first frame of their window on an X display: the first
damage (drawing) on a mapped top-level window with the given title after which the window shows
more than one colour. The X server clears a window to its background as it maps it, and reports
that as damage too; the program has drawn nothing yet then, so that one does not count. Runs the
commands alternately, so that machine noise hits each alike, and reports medians and the ratio of
each command to the first one (the floor).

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

from Xlib import X, Xatom, display
from Xlib.ext import damage


def window_title(d, w):
    try:
        name = w.get_full_text_property(d.get_atom("_NET_WM_NAME"), d.get_atom("UTF8_STRING"))
        if not name:
            name = w.get_wm_name()
        return name or ""
    except Exception:
        return ""


def probe_colours(window):
    """The colours on three rows across the window, at a quarter, half and three quarters of its
    height: a few small reads, so that looking costs the server next to nothing."""
    try:
        geometry = window.get_geometry()
        colours = set()
        for y in (geometry.height // 4, geometry.height // 2, geometry.height * 3 // 4):
            data = window.get_image(0, y, geometry.width, 1, X.ZPixmap, 0xFFFFFFFF).data
            colours.update(data[i:i + 4] for i in range(0, len(data) - 3, 4))
        return colours
    except Exception:
        return set()


def server_now(d, clock):
    """The X server's time in ms, read from the event a property change on `clock` brings."""
    clock.change_property(d.get_atom("TESSARINE_BENCH_CLOCK"), Xatom.STRING, 8, b"t")
    d.sync()
    while True:
        ev = d.next_event()
        if ev.type == X.PropertyNotify and ev.window.id == clock.id:
            return ev.time


def time_once(cmd, title, env, timeout=60.0):
    d = display.Display()
    d.damage_query_version()  # the extension answers nothing until its version is agreed
    root = d.screen().root
    root.change_attributes(event_mask=X.SubstructureNotifyMask)
    clock = root.create_window(0, 0, 1, 1, 0, X.CopyFromParent, event_mask=X.PropertyChangeMask)
    d.sync()
    # Times come from the server's own stamps on the damage events, so the looks at a window's
    # picture below delay no measurement. The server counts whole milliseconds.
    server_start = server_now(d, clock)
    start = time.monotonic()
    proc = subprocess.Popen(cmd, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                            start_new_session=True)
    watched = {}
    cleared = {}
    pending = []
    result = None

    def next_event():
        if pending:
            return pending.pop(0)
        while d.pending_events() == 0:
            if time.monotonic() - start > timeout:
                return None
            time.sleep(0.0005)
        return d.next_event()

    try:
        while result is None:
            ev = next_event()
            if ev is None:
                break
            if ev.type == X.MapNotify:
                w = ev.window
                if window_title(d, w) == title and w.id not in watched:
                    watched[w.id] = w.damage_create(damage.DamageReportNonEmpty)
                    d.sync()
            elif ev.type == d.extension_event.DamageNotify and ev.drawable.id in watched:
                # Report the next drawing too, then look at the picture: drawn once it holds
                # more than one colour, or another colour than the background it was cleared to.
                d.damage_subtract(watched[ev.drawable.id])
                d.sync()
                colours = probe_colours(ev.drawable)
                if len(colours) == 1 and ev.drawable.id not in cleared:
                    cleared[ev.drawable.id] = colours
                    continue
                if not colours or colours == cleared.get(ev.drawable.id):
                    continue
                # Drawn. Drawing that came after the subtraction has an event of its own waiting,
                # and the picture may be that drawing's: the first such event gives the time.
                stamp = ev.timestamp
                while d.pending_events():
                    pending.append(d.next_event())
                for later in pending:
                    if (later.type == d.extension_event.DamageNotify
                            and later.drawable.id == ev.drawable.id):
                        stamp = later.timestamp
                        break
                result = (stamp - server_start) / 1000.0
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
