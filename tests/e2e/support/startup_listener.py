#!/usr/bin/python3
"""What a desktop's launch feedback hears of the start-up notification messages on the display in
DISPLAY, as the freedesktop start-up notification protocol has them: client messages of type
_NET_STARTUP_INFO_BEGIN and _NET_STARTUP_INFO sent to the root window, 20 bytes each, a message
ending at its NUL byte. Prints "ready" once it listens, then one JSON object per message heard:
{"type": "remove", "fields": {"ID": "..."}, "raw": "..."}, with the values unquoted and
unescaped as a reader of the protocol reads them. Ends when its standard input closes.
"""
import json
import select
import sys

from Xlib import X, display


def parse(message):
    """The message's type and its KEY=VALUE fields. A value is either quoted, with a backslash
    escaping the next character, or runs to the next unescaped space."""
    kind, _, rest = message.partition(":")
    fields = {}
    at = 0
    while at < len(rest):
        while at < len(rest) and rest[at] == " ":
            at += 1
        if at >= len(rest):
            break
        equals = rest.find("=", at)
        if equals < 0:
            break
        key = rest[at:equals]
        at = equals + 1
        value = ""
        quoted = at < len(rest) and rest[at] == '"'
        if quoted:
            at += 1
        while at < len(rest):
            c = rest[at]
            if c == "\\" and at + 1 < len(rest):
                value += rest[at + 1]
                at += 2
                continue
            if (quoted and c == '"') or (not quoted and c == " "):
                at += 1
                break
            value += c
            at += 1
        fields[key] = value
    return kind, fields


def main():
    screen = display.Display()
    root = screen.screen().root
    root.change_attributes(event_mask=X.PropertyChangeMask)
    begin = screen.intern_atom("_NET_STARTUP_INFO_BEGIN")
    more = screen.intern_atom("_NET_STARTUP_INFO")
    screen.sync()
    print("ready", flush=True)
    partial = {}  # bytes so far, per sending window
    while True:
        while screen.pending_events():
            event = screen.next_event()
            if event.type != X.ClientMessage or event.client_type not in (begin, more):
                continue
            fmt, data = event.data
            if fmt != 8:
                continue
            chunk = bytes(data)
            sender = event.window.id
            if event.client_type == begin:
                partial[sender] = b""
            elif sender not in partial:
                continue
            partial[sender] += chunk
            if b"\0" in partial[sender]:
                whole = partial.pop(sender).split(b"\0", 1)[0].decode("utf-8", "replace")
                kind, fields = parse(whole)
                print(json.dumps({"type": kind, "fields": fields, "raw": whole}), flush=True)
        readable, _, _ = select.select([screen.fileno(), sys.stdin], [], [], 1.0)
        if sys.stdin in readable and not sys.stdin.buffer.read1(4096):
            return


if __name__ == "__main__":
    main()
