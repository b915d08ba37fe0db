"""Tests of tools/measure_frame_cost.py's statistics: the steady frame, the percentiles and the
bursts of a series of frame costs, and the reading of the game's --frame-times file."""

import os
import pathlib
import sys
import tempfile
import unittest

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[2] / "tools"))

import measure_frame_cost  # noqa: E402


class FrameStatisticsTest(unittest.TestCase):
    def test_series(self):
        # name, series (ms), burst factor, expected figures
        cases = [
            ("even frames", [5.0] * 600, 4.0,
             {"steady": 5.0, "median": 5.0, "p90": 5.0, "p99": 5.0, "bound": 20.0, "bursts": 0,
              "largest": 5.0}),
            # Two frames of a burst, as a driver drawing many queued frames at once gives.
            ("a burst of two frames", [4.0, 5.0, 6.0] * 199 + [260.0, 95.0], 4.0,
             {"steady": 5.0, "median": 5.0, "p90": 6.0, "p99": 6.0, "bound": 20.0, "bursts": 2,
              "largest": 260.0}),
            # A frame at the bound is steady; one just above it is not.
            ("frames at and above the bound", [5.0] * 8 + [20.0, 20.5], 4.0,
             {"steady": 60.0 / 9, "median": 5.0, "p90": 20.0, "p99": 20.5, "bound": 20.0,
              "bursts": 1, "largest": 20.5}),
            ("nearest-rank percentiles", [float(ms) for ms in range(100, 0, -1)], 2.0,
             {"steady": 50.5, "median": 50.5, "p90": 90.0, "p99": 99.0, "bound": 101.0,
              "bursts": 0, "largest": 100.0}),
            ("one frame", [7.0], 4.0,
             {"steady": 7.0, "median": 7.0, "p90": 7.0, "p99": 7.0, "bound": 28.0, "bursts": 0,
              "largest": 7.0}),
        ]
        for name, series, factor, expected in cases:
            with self.subTest(name):
                figures = measure_frame_cost.frame_statistics(series, factor)
                self.assertEqual(set(figures), set(expected))
                for key, value in expected.items():
                    self.assertAlmostEqual(figures[key], value, places=9, msg=key)


class ReadFrameTimesTest(unittest.TestCase):
    def write(self, text):
        handle, path = tempfile.mkstemp(suffix=".txt")
        with os.fdopen(handle, "w") as out:
            out.write(text)
        self.addCleanup(os.remove, path)
        return path

    def test_frames_from_the_first_asked_for(self):
        path = self.write("0 1000\n1 2500\n2 4000\n3 300000\n")
        self.assertEqual(measure_frame_cost.read_frame_times(path, 2), [4.0, 300.0])

    def test_refused_files(self):
        for name, text in [("a line of one field", "0 1000\n1\n"),
                           ("a negative time", "0 -5\n"),
                           ("a word", "0 many\n"),
                           ("no frame from the first on", "0 1000\n1 1000\n")]:
            with self.subTest(name), self.assertRaises(SystemExit):
                measure_frame_cost.read_frame_times(self.write(text), 2)


if __name__ == "__main__":
    unittest.main()
