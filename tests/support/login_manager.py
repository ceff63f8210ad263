#!/usr/bin/python3
"""A stand-in for the login manager (org.freedesktop.login1) on a private bus started by a test.

Usage: login_manager.py ADDRESS LOG POWER_OFF REBOOT SESSION
  POWER_OFF, REBOOT: what CanPowerOff / CanReboot answer ("yes", "no", "challenge", "na");
  a request the answer does not allow fails with org.freedesktop.DBus.Error.AccessDenied.
  SESSION: "yes" gives the caller a session that can be terminated, "none" no session.
Every call is appended to LOG as one line ("PowerOff false", "Terminate"). "ready" on standard
output once the name is taken.
"""
import sys

import dbus
import dbus.bus
import dbus.service
from dbus.mainloop.glib import DBusGMainLoop
from gi.repository import GLib

MANAGER = "org.freedesktop.login1.Manager"
SESSION = "org.freedesktop.login1.Session"
SESSION_PATH = "/org/freedesktop/login1/session/_31"


class Denied(dbus.DBusException):
    _dbus_error_name = "org.freedesktop.DBus.Error.AccessDenied"


class NoSession(dbus.DBusException):
    _dbus_error_name = "org.freedesktop.login1.NoSessionForPID"


def note(text):
    with open(LOG, "a") as log:
        log.write(text + "\n")


class Manager(dbus.service.Object):
    @dbus.service.method(MANAGER, in_signature="", out_signature="s")
    def CanPowerOff(self):
        return POWER_OFF

    @dbus.service.method(MANAGER, in_signature="", out_signature="s")
    def CanReboot(self):
        return REBOOT

    @dbus.service.method(MANAGER, in_signature="b", out_signature="")
    def PowerOff(self, interactive):
        note("PowerOff " + str(bool(interactive)).lower())
        if POWER_OFF not in ("yes", "challenge"):
            raise Denied("not allowed")

    @dbus.service.method(MANAGER, in_signature="b", out_signature="")
    def Reboot(self, interactive):
        note("Reboot " + str(bool(interactive)).lower())
        if REBOOT not in ("yes", "challenge"):
            raise Denied("not allowed")

    @dbus.service.method(MANAGER, in_signature="u", out_signature="o")
    def GetSessionByPID(self, pid):
        note("GetSessionByPID")
        if HAS_SESSION != "yes":
            raise NoSession("no session")
        return dbus.ObjectPath(SESSION_PATH)


class Session(dbus.service.Object):
    @dbus.service.method(SESSION, in_signature="", out_signature="")
    def Terminate(self):
        note("Terminate")


if __name__ == "__main__":
    ADDRESS, LOG, POWER_OFF, REBOOT, HAS_SESSION = sys.argv[1:6]
    DBusGMainLoop(set_as_default=True)
    bus = dbus.bus.BusConnection(ADDRESS)
    name = dbus.service.BusName("org.freedesktop.login1", bus)
    Manager(bus, "/org/freedesktop/login1")
    Session(bus, SESSION_PATH)
    print("ready", flush=True)
    GLib.MainLoop().run()
