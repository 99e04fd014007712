"""A blind player's session with Orca, judged by what Orca says.

Usage: orca_test.py PROGRAM [TEST_NAME]

The test starts a display, a window manager, the accessibility bus and
registry, Orca with a debug log, and the program; it types keys with xdotool
as a user would and reads Orca's speech from the log. Orca has no speech
server here: it logs what it would say ("SPEECH OUTPUT: '...'") all the same.
Run it under dbus-run-session; every process it starts is ended by its id.
"""

import json
import os
import re
import subprocess
import sys
import time
import unittest

import screen_reader_test as base
from screen_reader_test import AccessibilityBus, Session, wait_until

WINDOW_MANAGER = "matchbox-window-manager"
RUN_ORCA = os.path.join(os.path.dirname(os.path.abspath(__file__)), "run_orca.py")


class Orca:
    """Orca on the session's buses, with its own settings and a debug log."""

    def __init__(self, processes, env, home):
        config = os.path.join(home, "config")
        data = os.path.join(home, "data")
        settings_dir = os.path.join(data, "orca")
        os.makedirs(settings_dir)
        # The first-run questions are skipped; speech and key echo are on.
        # Braille is on too: without a display Orca logs its lines.
        with open(os.path.join(settings_dir, "user-settings.conf"), "w") as f:
            json.dump({"general": {"firstStart": False, "enableSpeech": True, "enableKeyEcho": True,
                                   "enableEchoByCharacter": False, "enableEchoByWord": False,
                                   "enableBraille": True, "enableSound": False,
                                   "keyboardLayout": 1, "orcaModifierKeys": ["Insert", "KP_Insert"]},
                       "keybindings": {}, "profiles": {"default": {"profile": ["Default", "default"]}},
                       "pronunciations": {}}, f)
        self.log = os.path.join(home, "orca.log")
        orca_env = dict(env, HOME=home, XDG_CONFIG_HOME=config, XDG_DATA_HOME=data,
                        # No speech server: Orca logs its speech without one.
                        SPEECHD_CMD="/bin/false",
                        SPEECHD_ADDRESS="unix_socket:" + os.path.join(home, "no-speech"),
                        GTK_A11Y="none", NO_AT_BRIDGE="1")
        self.process = processes.start([sys.executable, "-W", "ignore", RUN_ORCA, self.log], env=orca_env,
                                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.read_to = 0

    def text(self):
        try:
            with open(self.log, encoding="utf-8", errors="replace") as f:
                return f.read()
        except OSError:
            return ""

    def ready(self, timeout=40):
        return wait_until(lambda: "ORCA: Starting registry" in self.text(), timeout, 0.1)

    def speech(self):
        return re.findall(r"SPEECH OUTPUT: '([^']*)'", self.text())

    def braille(self):
        return re.findall(r"BRAILLE LINE:  '([^']*)'", self.text())

    def mark(self):
        """From here on: what is said after this point."""
        self.read_to = len(self.speech())

    def said_since_mark(self):
        return self.speech()[self.read_to:]

    def wait_to_say(self, phrase, timeout=15):
        return wait_until(lambda: any(phrase in s for s in self.said_since_mark()), timeout, 0.05)


class OrcaSession(Session):
    def setUp(self):
        super().setUp()
        home = os.path.join(self.runtime, "home")
        os.makedirs(home)
        self.wm = self.processes.start([WINDOW_MANAGER, "-use_titlebar", "no"], env=self.env,
                                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.bus = AccessibilityBus(self.processes, self.env)
        self.orca = Orca(self.processes, self.env, home)
        self.assertTrue(self.orca.ready(), "Orca did not start:\n" + self.orca.text()[-3000:])

    def enter_from_the_focus_on(self):
        """Enters the focused number with Space and the next three with Tab and Enter."""
        self.key("space")
        for _ in range(3):
            self.key("Tab")
            self.key("Return")

    def active_window(self):
        focus = self.display.xdotool("getwindowfocus").stdout.split()
        return int(focus[0]) if focus else None

    def say(self, what):
        return ("Orca said:\n" + "\n".join(self.orca.said_since_mark()) + "\n--- expected: " + what +
                "\nthe program's standard error:\n" + self.program_output()[-2000:])

    def key(self, key):
        self.display.xdotool("key", "--clearmodifiers", key)

    def test_a_blind_players_session(self):
        orca = self.orca
        orca.mark()
        self.launch()
        # At start: the window and the focused button.
        self.assertTrue(orca.wait_to_say("Spinora dialog"), self.say("the window at start"))
        self.assertTrue(orca.wait_to_say("0 push button"), self.say("the focused button at start"))

        orca.mark()
        self.key("Tab")
        self.assertTrue(orca.wait_to_say("1 push button"), self.say("Tab"))

        # Orca's where-am-I speaks the focused button; the key is Orca's, not ours.
        orca.mark()
        self.key("KP_Enter")
        self.assertTrue(orca.wait_to_say("1"), self.say("where am I"))
        time.sleep(0.5)
        self.assertFalse(any("2 push button" in s for s in orca.said_since_mark()), self.say("KP_Enter moved"))

        # Four numbers entered with Space and Enter on 1, 2, 3, 4: the
        # suggestion is spoken once, and the focus stays on 4.
        orca.mark()
        self.enter_from_the_focus_on()
        self.assertTrue(orca.wait_to_say("Setze auf die Zahl 10"), self.say("the suggestion"))
        time.sleep(1.0)
        spoken = [s for s in orca.said_since_mark() if "Setze auf die Zahl 10" in s]
        self.assertEqual(len(spoken), 1, self.say("the suggestion once"))
        # The braille display shows it too (and Orca's history of
        # notifications keeps the same line).
        self.assertIn("Setze auf die Zahl 10", orca.braille(), "braille lines: %s" % orca.braille()[-5:])

        # The same four numbers again give the same suggestion, spoken again.
        for _ in range(3):
            self.key("shift+Tab")
        self.assertTrue(orca.wait_to_say("1 push button"), self.say("back on 1"))
        orca.mark()
        self.enter_from_the_focus_on()
        self.assertTrue(orca.wait_to_say("Setze auf die Zahl 10"), self.say("the same suggestion again"))

        # Away to another window and back with the window manager's Alt+Tab,
        # as a blind player switches: the focus is still on 4, and the keys
        # work on from there.
        other = self.processes.start(["xmessage", "-name", "other", "another window"], env=self.env,
                                     stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        other_window = self.display.find_window("other")
        self.assertTrue(other_window, "the other window did not appear")
        self.display.xdotool("windowactivate", "--sync", self.window)
        time.sleep(0.5)
        self.display.xdotool("key", "alt+Tab")
        self.assertTrue(wait_until(lambda: self.active_window() == other_window, 10, 0.05), "Alt+Tab did not switch")
        self.display.xdotool("key", "alt+Tab")
        self.assertTrue(wait_until(lambda: self.active_window() == self.window, 10, 0.05), "Alt+Tab did not return")
        orca.mark()
        # The other window has nothing for Orca to read, so Orca's focus never
        # left button 4; where-am-I tells where the program's focus is now.
        self.key("KP_Enter")
        self.assertTrue(orca.wait_to_say("4 push button"), self.say("back to the window, on 4"))
        self.assertFalse(any("0 push button" in s for s in orca.said_since_mark()), self.say("focus lost"))
        orca.mark()
        self.key("Tab")
        self.assertTrue(orca.wait_to_say("5 push button"), self.say("Tab after Alt+Tab"))
        self.processes.end(other)

        orca.mark()
        self.key("Escape")
        self.assertEqual(self.program.wait(timeout=15), 0)
        # The window's going, and its leaving the application's children,
        # are the last Orca hears of it: nothing comes after for objects
        # that are gone.
        self.assertTrue(wait_until(lambda: "EVENT MANAGER: window:destroy" in orca.text(), 15, 0.05),
                        "Orca did not hear the window go")
        time.sleep(1.0)
        after = orca.text().split("EVENT MANAGER: window:destroy")[-1]
        heard_after = re.findall(r"EVENT MANAGER: ((?:object|window):[a-z:-]+) for (.*) in (\S+)", after)
        self.assertEqual([e for e in heard_after if e[0] != "object:children-changed:remove"], [])


if __name__ == "__main__":
    base.PROGRAM = sys.argv[1]
    unittest.main(argv=[sys.argv[0], "-v", *sys.argv[2:]])
