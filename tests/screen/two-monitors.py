#!/usr/bin/env python3
"""Splits the screen of a virtual X server (Xvfb has a single output) into two RandR monitors:
   two-monitors.py <width>x<height>+<x>+<y> <width>x<height>+<x>+<y>
The first is the primary one and keeps the server's output. The X server forgets monitors
defined by a client when that client disconnects, so this stays connected: it prints "ready"
once the monitors exist and then waits until it is ended."""
import ctypes
import re
import signal
import sys


class MonitorInfo(ctypes.Structure):
    _fields_ = [("name", ctypes.c_ulong), ("primary", ctypes.c_int), ("automatic", ctypes.c_int),
                ("noutput", ctypes.c_int), ("x", ctypes.c_int), ("y", ctypes.c_int),
                ("width", ctypes.c_int), ("height", ctypes.c_int), ("mwidth", ctypes.c_int),
                ("mheight", ctypes.c_int), ("outputs", ctypes.POINTER(ctypes.c_ulong))]


class ScreenResources(ctypes.Structure):
    _fields_ = [("timestamp", ctypes.c_ulong), ("configTimestamp", ctypes.c_ulong),
                ("ncrtc", ctypes.c_int), ("crtcs", ctypes.POINTER(ctypes.c_ulong)),
                ("noutput", ctypes.c_int), ("outputs", ctypes.POINTER(ctypes.c_ulong))]


def main():
    specs = []
    for arg in sys.argv[1:]:
        m = re.fullmatch(r"(\d+)x(\d+)\+(-?\d+)\+(-?\d+)", arg)
        if not m:
            sys.exit("usage: two-monitors.py WxH+X+Y WxH+X+Y")
        specs.append(tuple(int(v) for v in m.groups()))
    if len(specs) != 2:
        sys.exit("usage: two-monitors.py WxH+X+Y WxH+X+Y")
    x11 = ctypes.CDLL("libX11.so.6")
    xrr = ctypes.CDLL("libXrandr.so.2")
    x11.XOpenDisplay.restype = ctypes.c_void_p
    x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x11.XDefaultRootWindow.restype = ctypes.c_ulong
    x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
    x11.XInternAtom.restype = ctypes.c_ulong
    x11.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
    x11.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
    xrr.XRRGetScreenResourcesCurrent.restype = ctypes.POINTER(ScreenResources)
    xrr.XRRGetScreenResourcesCurrent.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
    xrr.XRRSetMonitor.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(MonitorInfo)]
    display = x11.XOpenDisplay(None)
    if not display:
        sys.exit("no X display")
    root = x11.XDefaultRootWindow(display)
    resources = xrr.XRRGetScreenResourcesCurrent(display, root)
    if not resources or resources.contents.noutput < 1:
        sys.exit("the X server has no output")
    outputs = (ctypes.c_ulong * 1)(resources.contents.outputs[0])
    for index, (width, height, x, y) in enumerate(specs):
        info = MonitorInfo()
        info.name = x11.XInternAtom(display, f"MONITOR-{index + 1}".encode(), 0)
        info.primary = 1 if index == 0 else 0
        info.automatic = 0
        info.noutput = 1 if index == 0 else 0
        info.outputs = outputs if index == 0 else None
        info.x, info.y, info.width, info.height = x, y, width, height
        info.mwidth, info.mheight = width * 254 // 960, height * 254 // 960
        xrr.XRRSetMonitor(display, root, ctypes.byref(info))
    x11.XSync(display, 0)
    print("ready", flush=True)
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(0))
    signal.pause()


main()
