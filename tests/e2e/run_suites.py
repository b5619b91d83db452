#!/usr/bin/env python3
"""Runs the end-to-end suites (tests/e2e/test_*.py, or the patterns given) and fails when none was
found: unittest before Python 3.12 reports success for a discovery that found nothing, so a renamed
folder or a broken pattern would otherwise pass as green."""

import sys
import unittest
from pathlib import Path

HERE = Path(__file__).resolve().parent


def main(patterns: list[str]) -> int:
    loader = unittest.TestLoader()
    suite = unittest.TestSuite()
    for pattern in patterns or ["test_*.py"]:
        suite.addTests(loader.discover(str(HERE), pattern=pattern, top_level_dir=str(HERE)))
    if loader.errors:
        for error in loader.errors:
            print(error, file=sys.stderr)
        return 1
    if suite.countTestCases() == 0:
        print(f"run_suites.py: no end-to-end test found for {patterns or ['test_*.py']} in {HERE}", file=sys.stderr)
        return 5
    result = unittest.TextTestRunner(verbosity=2).run(suite)
    return 0 if result.wasSuccessful() else 1


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
