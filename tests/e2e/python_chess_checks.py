"""What the python-chess tests share: their checks, printed as they pass or
fail, and the warnings python-chess logs, which are what a tool built on it
shows its users."""
import logging
import sys


class Checks:
    def __init__(self, ignored=()):
        self.failures = []
        self.warnings = []
        self.ignored = ignored
        checks = self

        class Collect(logging.Handler):
            def emit(self, record):
                message = record.getMessage()
                if not any(text in message for text in checks.ignored):
                    checks.warnings.append(message)

        logging.getLogger("chess.engine").addHandler(Collect(logging.WARNING))

    def check(self, condition, what):
        print(("ok: " if condition else "FAILED: ") + what)
        if not condition:
            self.failures.append(what)

    def finish(self, what="no warning logged"):
        """Checks that nothing was logged, and exits 1 on any failure."""
        self.check(not self.warnings, what + "".join("\n  " + w for w in self.warnings))
        sys.exit(1 if self.failures else 0)
