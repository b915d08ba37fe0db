#!/usr/bin/env python3
"""Checks that every text a menu movie names exists in every language's text sheets.

A movie names a text by a text symbol (a name of the symbol pack, such as "MENUS_QUIT"): as the
instance name of a field or clip, alone or after "btn_" (the menus fill such fields with the
symbol's text when they show), or as a string of its assembly (the fscommands "SetText2",
"GetString2" and "GetParsedString2" take symbols). A name shaped like a symbol (upper-case
words joined by "_", the first word the upper-cased name of a text sheet) counts as one. A
symbol must be in the symbol pack, and the text at its index must be in every language's
sheet and not empty. A field named after a symbol that carries a text of its own must carry
the symbol's English text, which it shows until the menus fill it.

A placement of a new character at a depth its timeline already holds (not removed, not a move)
is refused too: the player keeps the first, so a text placed so never shows.

The text folder holds the readable packs of tools/write_text_sheet.py: "symbols.json", the
symbol names, and one file per language keyed by symbol ("en.json" is English); a movie is the readable
description of tools/write_swf.py, its "actions_file" read beside it.

  check_menu_texts.py TEXT_DIR MOVIE.json...

Exits with 1 and names each movie and text that is missing.
"""

import argparse
import json
import pathlib
import re
import sys

import write_text_sheet

SYMBOL_PACK = "symbols"
ENGLISH = "en"
BUTTON_PREFIX = "btn_"
SYMBOL_SHAPE = re.compile(r"[A-Z][A-Z0-9]*(?:_[A-Z0-9]+)+")
QUOTED = re.compile(r'"((?:[^"\\]|\\.)*)"')


def read_json(path):
    try:
        return json.loads(pathlib.Path(path).read_text(encoding="utf-8"))
    except (OSError, UnicodeDecodeError, ValueError) as error:
        raise ValueError(f"{path}: cannot be read: {error}") from error


def by_stem(sheets):
    """{sheet stem: value} of {sheet name: value}; the stem is the sheet's file name without
    its folder and ".txt"."""
    return {pathlib.PurePosixPath(name).stem: value for name, value in sheets.items()}


class Texts:
    """The symbol pack and the language packs of a text folder."""

    def __init__(self, folder):
        folder = pathlib.Path(folder)
        symbol_pack = write_text_sheet.read_symbol_pack(folder / (SYMBOL_PACK + ".json"))
        self.symbols = {}
        for sheet, names in by_stem(symbol_pack).items():
            for index, name in enumerate(names):
                self.symbols.setdefault(name, (sheet, index))
        self.prefixes = {sheet.upper() for sheet in by_stem(symbol_pack)}
        self.languages = {
            path.stem: by_stem(write_text_sheet.read_pack_texts(path, symbol_pack))
            for path in sorted(folder.glob("*.json")) if path.stem != SYMBOL_PACK}
        if ENGLISH not in self.languages:
            raise ValueError(f"{folder}: no {ENGLISH}.json")

    def names_text(self, name):
        """The symbol a name stands for, or None when it is not shaped like one."""
        if name.startswith(BUTTON_PREFIX):
            name = name[len(BUTTON_PREFIX):]
        if SYMBOL_SHAPE.fullmatch(name) and name.split("_", 1)[0] in self.prefixes:
            return name
        return None

    def text(self, language, symbol):
        """The text of a known symbol in a language; "" when the sheet lacks it."""
        sheet, index = self.symbols[symbol]
        texts = self.languages[language].get(sheet, [])
        return texts[index] if index < len(texts) and isinstance(texts[index], str) else ""

    def problems(self, symbol):
        if symbol not in self.symbols:
            return [f"{symbol} is no text symbol"]
        return [f"{symbol} has no {language} text" for language in self.languages
                if not self.text(language, symbol)]


def placed_over(tag, taken):
    """The problem of a placement at a depth of its timeline that is taken ({depth: what}), or
    None; records what the timeline holds after it."""
    depth = tag.get("depth")
    what = tag.get("name") or f"character {tag.get('id')}"
    if tag.get("tag") in ("RemoveObject", "RemoveObject2"):
        taken.pop(depth, None)
    elif tag.get("tag", "").startswith("PlaceObject") and "id" in tag and not tag.get("move"):
        held = taken.get(depth)
        taken[depth] = held or what
        if held is not None:
            return f"{what} is placed at depth {depth}, which {held} holds: it never shows"
    return None


def walk_tags(tags, fields, names, actions, clashes, where="tags"):
    """Collects the movie's fields ({id: authored text}), placed names as (name, id), assembly
    texts and placements at taken depths, sprites included; a ValueError naming where a tag list
    or a character id is not of its type."""
    if not isinstance(tags, list):
        raise ValueError(f"{where} {tags!r:.40} is not a list")
    taken = {}
    for index, tag in enumerate(tags):
        if not isinstance(tag, dict):
            continue
        kind = tag.get("tag")
        character = tag.get("id")
        clash = placed_over(tag, taken)
        if clash is not None:
            clashes.append(f"{where} item {index}: {clash}")
        if character is not None and (isinstance(character, bool)
                                      or not isinstance(character, int)):
            raise ValueError(f"{where} item {index}: id {character!r:.40} is not a number")
        if kind == "DefineEditText":
            fields[character] = tag.get("text", "")
        elif kind == "PlaceObject2" and isinstance(tag.get("name"), str):
            names.append((tag["name"], character))
        elif kind == "DefineSprite":
            walk_tags(tag.get("tags", []), fields, names, actions, clashes,
                      f"{where} item {index}: tags")
        if isinstance(tag.get("actions"), str):
            actions.append(tag["actions"])
        if isinstance(tag.get("actions_file"), str):
            actions.append(("file", tag["actions_file"]))


def check_movie(path, texts):
    """The problems of one movie, each naming it."""
    path = pathlib.Path(path)
    movie = read_json(path)
    fields, names, actions, problems = {}, [], [], []
    try:
        walk_tags(movie.get("tags", []) if isinstance(movie, dict) else [], fields, names,
                  actions, problems)
    except ValueError as error:
        raise ValueError(f"{path}: {error}") from None
    for name, character in names:
        symbol = texts.names_text(name)
        if symbol is None:
            continue
        found = texts.problems(symbol)
        problems += found
        authored = fields.get(character) if name == symbol else None
        english = texts.text(ENGLISH, symbol) if not found else ""
        if authored and english and authored != english:
            problems.append(f'field {name} shows "{authored}" before it is filled, not its '
                            f'English text "{english}"')
    for action in actions:
        if isinstance(action, tuple):
            try:
                action = (path.parent / action[1]).read_text(encoding="utf-8")
            except (OSError, UnicodeDecodeError) as error:
                problems.append(f"{action[1]}: cannot be read: {error}")
                continue
        for literal in QUOTED.findall(action):
            symbol = texts.names_text(literal)
            if symbol is not None:
                problems += texts.problems(symbol)
    return [f"{path.name}: {problem}" for problem in dict.fromkeys(problems)]


def main(argv=None):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("texts", type=pathlib.Path, help="folder of the readable text packs")
    parser.add_argument("movies", nargs="+", type=pathlib.Path, help="readable menu movies")
    args = parser.parse_args(argv)
    try:
        texts = Texts(args.texts)
        problems = [problem for movie in args.movies for problem in check_movie(movie, texts)]
    except ValueError as error:
        problems = [str(error)]
    for problem in problems:
        print(f"check_menu_texts: {problem}", file=sys.stderr)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
