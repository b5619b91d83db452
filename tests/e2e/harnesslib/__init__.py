"""The parts of the end-to-end harness; tests import them through harness.py (`from harness import X`)."""
