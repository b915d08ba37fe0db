"""A test case with a temporary folder and an in-process runner for a tool's main()."""

import pathlib
import tempfile
import unittest
from contextlib import redirect_stderr
from io import StringIO


class ToolCase(unittest.TestCase):
    """Gives each test self.root, a fresh folder removed afterwards."""

    def setUp(self):
        self.folder = tempfile.TemporaryDirectory()
        self.root = pathlib.Path(self.folder.name)

    def tearDown(self):
        self.folder.cleanup()

    @staticmethod
    def run_main(main, *args):
        """Runs main on the arguments as strings; returns its status and what it wrote to stderr."""
        errors = StringIO()
        with redirect_stderr(errors):
            status = main([str(arg) for arg in args])
        return status, errors.getvalue()
