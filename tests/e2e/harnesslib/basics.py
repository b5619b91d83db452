"""What every part of the harness uses: the tree's root, the harness's own error, and the wait that
polls for a condition."""

from __future__ import annotations

import time
from pathlib import Path
from typing import Callable, Optional, TypeVar

ROOT = Path(__file__).resolve().parents[3]

T = TypeVar("T")


class HarnessError(RuntimeError):
    """Something in the test environment did not happen as expected."""


def wait_until(predicate: Callable[[], T], timeout: float = 10.0, interval: float = 0.1,
               message: Optional[str] = None) -> T:
    """Calls predicate until it returns a truthy value and returns that value.

    Raises TimeoutError with the message (or a generic one) when the timeout passes first."""
    deadline = time.monotonic() + timeout
    while True:
        value = predicate()
        if value:
            return value
        if time.monotonic() >= deadline:
            raise TimeoutError(message or f"condition not met within {timeout:.1f} s")
        time.sleep(interval)
