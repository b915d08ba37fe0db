#!/usr/bin/env python3
"""Writes the social portal's local trophy pages and titles from the game's readable data.

Reads the trophy table (pydata JSON: {"tables": {"TrophyTable": [{"name", "fields": {"Tavlink",
"Name": {"text": [SHEET, INDEX]}, "Desc": {...}}}]}}) and the text packs of TEXT_DIR (those of
tools/write_text_sheet.py: "symbols.json" and "<lang>.json" keyed by symbol), and writes under
OUT_DIR/TROPHIES_RES:

  titles/<N>_EN.txt   the English name of the trophy whose portal number ("Tavlink") is N,
                      UTF-8 without a line break (the unlock banner's message)
  index_<CODE>.html   the achievements page in each portal language (EN FR DE IT SP JP KR CN):
                      every trophy's name and description; the page marks as done the numbers
                      of its "completed" query value (numbers joined by commas)

Names are HTML-escaped; a text that is missing in a language falls back to English.

  write_trophy_pages.py TROPHIES.json TEXT_DIR OUT_DIR
"""

import argparse
import html
import json
import pathlib
import sys

import write_text_sheet
from json_fields import field, items

# The portal's language codes and the text packs that hold them.
LANGUAGES = [("EN", "en"), ("FR", "fr"), ("DE", "de"), ("IT", "it"), ("SP", "es"), ("JP", "ja"),
             ("KR", "ko"), ("CN", "zh")]
SHEET = "trophies.txt"
# The page reads its "completed" value and marks those rows; no network, no other file.
PAGE_SCRIPT = (
    "var completed = (new URLSearchParams(location.search).get('completed') || '')"
    ".split(',').filter(function (n) { return n !== ''; });"
    "completed.forEach(function (n) {"
    " var row = document.getElementById('trophy-' + n);"
    " if (row) { row.className = 'done'; } });"
)


def trophies_of(table):
    """(number, name reference, description reference) of each row with a portal number; a
    ValueError naming the row and field of the wrong type."""
    tables = field(table, "tables", dict, None, "the trophy table")
    rows = []
    for index, row in enumerate(items(tables, "TrophyTable", dict, None, "tables")):
        where = f"TrophyTable row {index}"
        fields = field(row, "fields", dict, {}, where)
        number = fields.get("Tavlink")
        if isinstance(number, bool) or not isinstance(number, int) or number < 0:
            continue
        references = []
        for key in ("Name", "Desc"):
            reference = field(field(fields, key, dict, {}, where), "text", list, [],
                              f"{where}: {key}")
            if reference and (len(reference) != 2 or isinstance(reference[1], bool)
                              or not isinstance(reference[1], int)):
                raise ValueError(f"{where}: {key}: text {reference!r:.40} is not [sheet, index]")
            references.append(reference)
        rows.append((number, *references))
    return rows


def text_of(packs, language, reference):
    """The text a [SHEET, INDEX] reference names in language, English when missing there."""
    if not reference or len(reference) != 2:
        return ""
    index = reference[1]
    for name in (language, "en"):
        texts = packs.get(name, {}).get(f"{name}/{SHEET}", [])
        if 0 <= index < len(texts) and isinstance(texts[index], str) and texts[index]:
            return texts[index]
    return ""


def page(code, rows):
    """The achievements page of one language."""
    items = "".join(
        f'<li id="trophy-{number}"><b>{html.escape(name)}</b> {html.escape(desc)}</li>'
        for number, name, desc in rows)
    return ("<!DOCTYPE html><html><head><meta charset='utf-8'><title>Trophies</title>"
            "<style>li.done{color:#2a2}</style></head>"
            f"<body lang='{code}'><ul>{items}</ul><script>{PAGE_SCRIPT}</script></body></html>")


def write_pages(table, packs, out_dir):
    """Writes the titles and pages; the files written."""
    trophies = trophies_of(table)
    root = pathlib.Path(out_dir) / "TROPHIES_RES"
    (root / "titles").mkdir(parents=True, exist_ok=True)
    written = []
    for number, name_ref, _ in trophies:
        path = root / "titles" / f"{number}_EN.txt"
        path.write_text(text_of(packs, "en", name_ref), encoding="utf-8")
        written.append(path)
    for code, language in LANGUAGES:
        rows = [(number, text_of(packs, language, name_ref), text_of(packs, language, desc_ref))
                for number, name_ref, desc_ref in trophies]
        path = root / f"index_{code}.html"
        path.write_text(page(code, rows), encoding="utf-8")
        written.append(path)
    return written


def main(argv=None):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("trophies")
    parser.add_argument("text_dir")
    parser.add_argument("out_dir")
    args = parser.parse_args(argv)
    try:
        text_dir = pathlib.Path(args.text_dir)
        symbol_pack = write_text_sheet.read_symbol_pack(text_dir / "symbols.json")
        packs = {language: write_text_sheet.read_pack_texts(text_dir / f"{language}.json",
                                                            symbol_pack)
                 for _, language in LANGUAGES if (text_dir / f"{language}.json").exists()}
        try:
            table = json.loads(pathlib.Path(args.trophies).read_text(encoding="utf-8"))
            write_pages(table, packs, args.out_dir)
        except ValueError as error:
            raise ValueError(f"{args.trophies}: {error}") from None
    except (OSError, ValueError) as error:
        print(f"write_trophy_pages: {error}", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
