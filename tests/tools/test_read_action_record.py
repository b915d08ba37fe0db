"""The action record reader on records laid out byte by byte and on damaged ones."""

import contextlib
import io
import os
import struct
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "..", "tools"))

import read_action_record  # noqa: E402


def record(action, parameter, sender, point=(0.0, 0.0, 0.0)):
    """A record written field by field, independently of the reader's layout."""
    return (bytes([action, 0]) + parameter.to_bytes(2, "little") + bytes([sender, 0, 0, 0]) +
            b"".join(struct.pack("<f", v) for v in point))


class ReadActionRecordTest(unittest.TestCase):
    def run_reader(self, data):
        with tempfile.TemporaryDirectory() as folder:
            path = os.path.join(folder, "record.bin")
            with open(path, "wb") as f:
                f.write(data)
            out, err = io.StringIO(), io.StringIO()
            with contextlib.redirect_stdout(out), contextlib.redirect_stderr(err):
                status = read_action_record.main([path])
            return status, out.getvalue(), err.getvalue()

    def test_fields_in_their_places(self):
        for data, line in [
            (record(0, 0x0203, 7), "type 0 parameter 515 sender 7 point 0 0 0\n"),
            (record(5, 65535, 255, (1.5, -2.0, 3.0)),
             "type 5 parameter 65535 sender 255 point 1.5 -2 3\n"),
        ]:
            self.assertEqual(self.run_reader(data), (0, line, ""))

    def test_damaged_records_are_refused_naming_the_field(self):
        for data, field in [(b"", "length"), (record(0, 1, 1)[:19], "length"),
                            (record(0, 1, 1) + b"x", "length"), (record(6, 1, 1), "type")]:
            status, out, err = self.run_reader(data)
            self.assertEqual((status, out), (1, ""))
            self.assertIn(field, err)
            self.assertEqual(err.count("\n"), 1)


if __name__ == "__main__":
    unittest.main()
