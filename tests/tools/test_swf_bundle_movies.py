"""Every flash movie of the sample bundle, written from its description and read by Debian's
yaswfp (python3-yaswfp), a reader independent of the player: each is read whole, in a child with
a time limit, with every sprite it defines; and no movie defines a character id twice (the later
definition would silently replace the earlier one wherever it is placed)."""

import json
import pathlib
import subprocess
import sys
import tempfile
import unittest

ROOT = pathlib.Path(__file__).resolve().parents[2]
sys.path.insert(0, str(ROOT / "tools"))

import write_swf  # noqa: E402

MOVIES = sorted((ROOT / "data" / "flash").glob("*.json")) + sorted(
    (ROOT / "data" / "menus").glob("cf*.json"))
# Prints the count of sprites yaswfp read in the movie named by the first argument.
READER = """
import sys
sys.path.append("/usr/lib/python3/dist-packages")
from yaswfp import swfparser
movie = swfparser.parsefile(sys.argv[1])
print(sum(1 for tag in movie.tags if tag.name == "DefineSprite"))
"""


# Tags that name an id they do not define: a font's name and a text's settings refer to a font.
REFERRING_TAGS = {"DefineFontName", "CSMTextSettings"}


def defined_ids(tags):
    """The character ids the tags define, nested sprites' definitions included, in order."""
    ids = []
    for tag in tags:
        name = tag.get("tag", "")
        if name.startswith("Define") and name not in REFERRING_TAGS and "id" in tag:
            ids.append(tag["id"])
        ids += defined_ids(tag.get("tags", []))
    return ids


def sprites(tags):
    """The sprites defined in tags."""
    return sum(1 for tag in tags if tag.get("tag") == "DefineSprite")


class BundleMoviesTest(unittest.TestCase):
    def test_every_movie_reads_whole_with_its_sprites(self):
        self.assertEqual(len(MOVIES), 5)
        with tempfile.TemporaryDirectory() as folder:
            for description_path in MOVIES:
                with self.subTest(movie=description_path.name):
                    description = json.loads(description_path.read_text(encoding="utf-8"))
                    movie = pathlib.Path(folder) / (description_path.stem + ".swf")
                    movie.write_bytes(write_swf.write_movie(description, description_path.parent,
                                                            compressed=False))
                    read = subprocess.run([sys.executable, "-c", READER, str(movie)],
                                          capture_output=True, text=True, timeout=120,
                                          check=False)
                    self.assertEqual(read.returncode, 0, read.stderr[-2000:])
                    self.assertEqual(int(read.stdout), sprites(description.get("tags", [])))

    def test_no_movie_defines_a_character_id_twice(self):
        for description_path in MOVIES:
            with self.subTest(movie=description_path.name):
                description = json.loads(description_path.read_text(encoding="utf-8"))
                ids = defined_ids(description.get("tags", []))
                twice = sorted({i for i in ids if ids.count(i) > 1})
                self.assertEqual(twice, [], "ids defined more than once")


if __name__ == "__main__":
    unittest.main()
