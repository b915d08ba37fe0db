"""Tests of tools/generate_records.py."""

import pathlib
import sys
import unittest

ROOT = pathlib.Path(__file__).resolve().parents[2]
sys.path.insert(0, str(ROOT / "tools"))

import generate_records  # noqa: E402
import pydata_schema  # noqa: E402

SCHEMA = generate_records.load_schema(ROOT / "sources/Data/PyData/schema/records.json")


class SchemaTest(unittest.TestCase):
    def test_name_tables_put_the_base_slots_last(self):
        cases = {"Item": 38, "ItemBase": 15, "GoldItem": 38, "BootsRef": 39,
                 "SoundEventAutoGen": 3, "NilCmd": 2, "ExecScript": 5, "Rect": 4}
        for name, slots in cases.items():
            with self.subTest(name=name):
                self.assertEqual(len(SCHEMA.slots(name)), slots)
        self.assertEqual(SCHEMA.slots("Item")[0], "Name")
        self.assertEqual(SCHEMA.slots("Item")[23:], [""] * 15)
        self.assertEqual(SCHEMA.slots("NilCmd"), ["", ""])
        self.assertEqual(SCHEMA.slots("WeaponRef")[17:23],
                         ["minDamage", "maxDamage", "DmgType", "Param4", "maxRange", "Param6"])

    def test_least_stream_sizes(self):
        cases = {"SoundGroup": 8, "CharSounds": 18, "ItemBase": 57, "Item": 149, "NilCmd": 4,
                 "ExecScript": 14}
        for name, size in cases.items():
            with self.subTest(name=name):
                self.assertEqual(SCHEMA.min_bytes(name), size)

    def test_variant_name_tables_end_with_their_base_slots(self):
        cases = {"v2QuestObjectiveStub": ["Str1", "Str2", "OID1", "OID2", "Value", "", "", ""],
                 "v2IsQuestInState": ["Quest", "State", ""],
                 "v2IsEventCompleted": [""] * 4,
                 "v2QuestAutomatic": [""] * 9,
                 "v2QuestGatherLoot": ["NotUsed1", "NotUsed2", "Level", "Loot", "Qty", "", "", ""],
                 "v2QuestRewardGiveXP": ["XP", "NotUsed", ""],
                 "GameOptionSlider": [""] * 8,
                 "Anim": ["OffsetX", "OffsetY", "", ""]}
        for name, slots in cases.items():
            with self.subTest(name=name):
                self.assertEqual(SCHEMA.slots(name), slots)

    def test_embedded_records_count_in_full(self):
        cases = {"v2QuestObjectiveStub": 32, "v2QuestScripts": 56, "v2Quest": 173,
                 "LevelDeclaration": 54, "DesignSettings": 172, "CharAnim": 148}
        for name, size in cases.items():
            with self.subTest(name=name):
                self.assertEqual(SCHEMA.min_bytes(name), size)
        header = generate_records.group_header(SCHEMA, "quests")
        self.assertIn("Structs::v2QuestObjectiveStub AcceptType;", header)
        self.assertIn("static constexpr std::uint32_t kSize = 14;", header)
        source = generate_records.group_source(SCHEMA, "quests")
        finalize = source[source.index("void v2Quest::finalize()"):]
        finalize = finalize[:finalize.index("}")]
        self.assertNotIn("AcceptType", finalize)
        self.assertNotIn("Scripts", finalize)

    def test_tables_stop_at_the_first_undescribed_record_of_a_file(self):
        tables = [table for _, table, _, _ in SCHEMA.generated_tables()]
        self.assertEqual(len(tables), sum(len(f["tables"]) for f in SCHEMA.files))
        data = pydata_schema.read_schema(ROOT / "sources/Data/PyData/schema/records.json")
        data["groups"]["world_objects"] = [entry for entry in data["groups"]["world_objects"]
                                           if entry["name"] != "Door"]
        tables = [table for _, table, _, _ in generate_records.Schema(data).generated_tables()]
        self.assertIn("DestructibleContainers", tables)
        self.assertIn("ProjectileTable", tables)
        self.assertNotIn("Doors", tables)
        self.assertNotIn("TriggerTraps", tables)  # behind a table of records not described

    def test_character_item_and_power_records(self):
        slots = {"CharacterProperties": 224, "PlayerProperties": 225, "Coward_Dog": 225,
                 "ClassFuncLinear": 5, "ClassFuncList": 1, "ItemPowerRef": 8,
                 "ItemPowerAllStats": 9, "Loot": 5, "LootEntry": 8, "ItemAudioVisual": 3}
        for name, count in slots.items():
            with self.subTest(name=name):
                self.assertEqual(len(SCHEMA.slots(name)), count)
        self.assertEqual(SCHEMA.slots("PlayerProperties"), [""] * 225)
        sizes = {"CharacterProperties": 896, "ClassFunc": 20, "ClassFuncList": 4,
                 "LootEntry": 32, "ItemListEntry": 7, "NumProb": 4, "MerchandiseListEntry": 8,
                 "Inventory": 2, "ItemPowerRef": 29, "AttrBonusEntry": 12, "ItemPowerEntry": 5}
        for name, size in sizes.items():
            with self.subTest(name=name):
                self.assertEqual(SCHEMA.min_bytes(name), size)
        tables = {table for _, table, _, _ in SCHEMA.generated_tables()}
        for table in ("ClassTable", "CharacterTable", "StatAutoAssignSchemeTable",
                      "StatListTable", "Charater_Templates", "ItemAudioVisualTable",
                      "InventoryTable", "ItemList", "ItemTable", "ItemTypeList", "LootTable",
                      "MerchantTable", "NumProbArray", "ItemPowerList", "ItemPowerTable",
                      "ItemBonusAttrMonopoly"):
            with self.subTest(table=table):
                self.assertIn(table, tables)

    def test_offsets_table_and_row_check(self):
        offsets = SCHEMA.data_offsets("CharacterProperties")
        self.assertEqual(offsets, [4 * k for k in range(224)])
        header = generate_records.group_header(SCHEMA, "characters")
        self.assertIn("static const std::uint32_t m_dataOffsets[224];", header)
        self.assertIn("void checkLoadedRow(const char* table, std::uint32_t row);", header)
        self.assertEqual(header.count("checkLoadedRow"), 1)
        source = generate_records.group_source(SCHEMA, "characters")
        self.assertIn("CharacterProperties::m_dataOffsets[224] = {\n    0, 4, 8,", source)
        self.assertIn("880, 884, 888, 892,\n};", source)
        mixed = {"groups": {"g": [{"name": "A", "dataOffsets": True, "fields": [
            {"name": "a", "kind": "uint8"}, {"name": "b", "kind": "int16"},
            {"name": "c", "kind": "int32"}]}]}, "files": [], "constants": []}
        self.assertEqual(generate_records.Schema(mixed).data_offsets("A"), [0, 2, 4])

    def test_name_tables_are_constant_views(self):
        # A table of std::string needs a static initialiser with a cleanup path per slot; with
        # the sanitizers on, the 225-slot property tables made one source take minutes to build.
        for group in SCHEMA.groups:
            with self.subTest(group=group):
                header = generate_records.group_header(SCHEMA, group)
                source = generate_records.group_source(SCHEMA, group)
                self.assertNotIn("std::string ", header + source)
                self.assertEqual(header.count("static const std::string_view m_dataNames["),
                                 len(SCHEMA.groups[group]))
                self.assertEqual(source.count("constinit const std::string_view "),
                                 len(SCHEMA.groups[group]))
        source = generate_records.group_source(SCHEMA, "characters")
        self.assertIn('constinit const std::string_view ClassFuncSetValue::m_dataNames[5] = {\n'
                      '    "DestProp", "Formula", "Value", "UNUSED0", "UNUSED1",\n};', source)

    def test_bad_schemas_are_refused(self):
        bad = [
            {"groups": {"g": [{"name": "A", "fields": [{"name": "x", "kind": "int64"}]}]},
             "files": [], "constants": []},
            {"groups": {"g": [{"name": "A", "base": "Missing", "fields": []}]},
             "files": [], "constants": []},
            {"groups": {"g": [{"name": "A", "dataOffsets": True, "fields": [
                {"name": "s", "kind": "string"}]}]}, "files": [], "constants": []},
        ]
        for data in bad:
            with self.subTest(data=data), self.assertRaises(generate_records.SchemaError):
                generate_records.Schema(data)


if __name__ == "__main__":
    unittest.main()
