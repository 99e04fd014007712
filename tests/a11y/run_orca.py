"""Starts Orca as its own launcher does, for a test.

Usage: run_orca.py LOG_FILE

Differences from the launcher: the debug log is written line by line, so a
test reads what Orca said as it says it; and Orca runs beside any other Orca
of the same user (another build's test) instead of refusing to start or
ending it.
"""

import sys

import pyatspi  # noqa: F401  (loads the AT-SPI bindings before Orca, as the launcher does)
from orca import debug

debug.debugLevel = debug.LEVEL_ALL
debug.eventDebugLevel = debug.LEVEL_OFF
debug.debugFile = open(sys.argv[1], "w", buffering=1, encoding="utf-8")

from orca import orca  # noqa: E402

manager = orca.getSettingsManager()
manager.activate(None, {})
sys.path.insert(0, manager.getPrefsDir())
sys.exit(orca.main())
