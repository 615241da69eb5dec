"""The built package read back with zipfile: every layout as its source says, every file kind
as the game's readers expect. Needs SOLVANE_PACKAGE_ZIP and SOLVANE_ASSETS_DIR."""

import glob
import io
import json
import os
import re
import unittest
import wave
import zipfile

from contentgen import checks, layouts, requirements

PACKAGE = os.environ.get("SOLVANE_PACKAGE_ZIP", "")
ASSETS = os.environ.get("SOLVANE_ASSETS_DIR", "")


@unittest.skipUnless(os.path.isfile(PACKAGE) and os.path.isdir(ASSETS), "the package is not built")
class BuiltPackage(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        with zipfile.ZipFile(PACKAGE) as archive:
            cls.entries = {info.filename: archive.read(info) for info in archive.infolist()}
        cls.assets = {name[len("assets/"):]: body for name, body in cls.entries.items()}

    @staticmethod
    def game_sources():
        root = os.path.dirname(os.path.abspath(ASSETS))
        for path in glob.glob(os.path.join(root, "*", "**", "*.cpp"), recursive=True):
            if os.sep + "tests" + os.sep not in path and os.sep + "build" not in path:
                yield path

    def test_every_entry_lies_flat_under_assets(self):
        for name in self.entries:
            self.assertTrue(name.startswith("assets/"), name)
            self.assertNotIn("/", name[len("assets/"):], name)

    def test_every_layout_holds_what_its_source_gives(self):
        sources = sorted(glob.glob(os.path.join(ASSETS, "layouts", "*.lay")))
        self.assertTrue(sources)
        for path in sources:
            layout = layouts.parse_layout(path, os.path.join(ASSETS, "layouts", "fragments"))
            with self.subTest(layout=layout.name):
                document, images = requirements.read_layout_zip(self.assets[f"{layout.name}.zip"])
                built = {item["name"]: item for item in document["objects"]}
                self.assertEqual(list(built), [item.name for item in layout.objects])
                for item in layout.objects:
                    kind = "sprite" if item.kind == "marker" else item.kind
                    self.assertEqual(built[item.name]["type"], kind)
                    if kind == "button":
                        self.assertIn(built[item.name]["up"], images)
                        self.assertIn(built[item.name]["down"], images)
                self.assertEqual(requirements.labels_of(document), dict(layout.labels))
                longest = max(max([1] + [last for _, last, _ in item.anims]) for item in layout.objects)
                self.assertEqual(requirements.total_frames(document), layout.frames or longest)

    def test_effects_are_wav_and_loops_last_a_second(self):
        effects = [name for name in self.assets if name.endswith(".wav")]
        self.assertEqual(len(effects), 57)
        for name in effects:
            with wave.open(io.BytesIO(self.assets[name])) as reader:
                seconds = reader.getnframes() / reader.getframerate()
                self.assertEqual(reader.getsampwidth(), 2, name)
            if name[:-4].endswith(("loop", "_long")) or name in ("foot_steps.wav", "all_ecobikes.wav"):
                self.assertGreaterEqual(seconds, 1.0, name)

    def test_music_tracks_start_with_an_id3_tag(self):
        tracks = ["theme_instrumental", "theme", "VyrDarkstep_1B", "blue_planet_60_loop", "dnb", "electro", "orchestral"]
        for track in tracks:
            self.assertTrue(self.assets[f"{track}.mp3"].startswith(b"ID3"), track)

    def test_bitmap_fonts_cover_printable_ascii_and_name_their_page(self):
        for font in ("exo2_fnt", "damage_fnt", "debug_fnt"):
            text = self.assets[f"{font}.fnt"].decode("ascii")
            self.assertTrue(text.startswith("info face"), font)
            ids = {int(line.split()[1].split("=")[1]) for line in text.splitlines() if line.startswith("char ")}
            self.assertTrue(set(range(32, 127)) <= ids, font)
            self.assertIn(f'file="{font}.png"', text)
            self.assertIn(f"{font}.png", self.assets)

    def test_the_sprite_sheet_names_its_texture(self):
        plist = self.assets["allitems.plist"].decode("utf-8")
        self.assertIn("<key>textureFileName</key><string>allitems.png</string>", plist)
        for frame in ("hut_0005.png", "item_0001.png", "item_dead_0052.png", "nukedust.png"):
            self.assertIn(f"<key>{frame}</key>", plist)

    def test_language_packs_hold_one_xml_entry_each(self):
        for code in ("en", "fr", "ja"):
            with zipfile.ZipFile(io.BytesIO(self.assets[f"lang_{code}.zip"])) as pack:
                self.assertEqual(pack.namelist(), [f"lang_{code}.xml"])
                xml = pack.read(f"lang_{code}.xml").decode("utf-8")
                self.assertIn(f'<data language="{code}" updated="', xml)

    def test_data_files_pass_the_byte_rules(self):
        for name, body in self.assets.items():
            if name.endswith((".csv", ".json")):
                self.assertEqual(checks.check_data_file(name, body), [], name)

    def test_every_particle_effect_the_game_starts_is_packaged_with_its_texture(self):
        # The game names its effects in code; a missing one only logs and shows nothing.
        named = set()
        for path in self.game_sources():
            with open(path, encoding="utf-8", errors="replace") as handle:
                named.update(re.findall(r'ParticleSystem::create\("([^"]+)"\)', handle.read()))
        self.assertIn("particle_buy", named)
        for name in sorted(named):
            with self.subTest(effect=name):
                self.assertIn(f"{name}.plist", self.assets)
                texture = re.search(r"<key>textureFileName</key>\s*<string>([^<]+)</string>",
                                    self.assets[f"{name}.plist"].decode("utf-8"))
                self.assertIsNotNone(texture)
                self.assertIn(texture.group(1), self.assets)

    def test_every_clip_the_game_opens_by_name_is_packaged(self):
        # A clip the code opens that the package lacks fails at run time and shows nothing.
        named = set()
        for path in self.game_sources():
            with open(path, encoding="utf-8", errors="replace") as handle:
                named.update(re.findall(r'useZippedMenu\("([^"%]+)"\)', handle.read()))
        self.assertIn("animCooldown.zip", named)
        for name in sorted(named):
            with self.subTest(clip=name):
                self.assertIn(name, self.assets)

    def test_the_preloader_lists_every_effect(self):
        listed = json.loads(self.assets["preloader.json"])["soundsToLoad"]
        self.assertEqual(sorted(listed), sorted(name for name in self.assets if name.endswith(".wav")))


SHEET = os.environ.get("SOLVANE_ART_SHEET", "")
ART_OUT = os.environ.get("SOLVANE_ART_DIR", "")


@unittest.skipUnless(os.path.isfile(PACKAGE) and os.path.isdir(ASSETS), "the package is not built")
class BuiltArt(unittest.TestCase):
    def test_every_drawn_picture_is_rasterised_and_packaged_or_waiting(self):
        from contentgen import art
        drawn = art.pictures(os.path.join(ASSETS, "art"))
        self.assertTrue(drawn)
        bodies = {}
        with zipfile.ZipFile(PACKAGE) as archive:
            for info in archive.infolist():
                name, body = info.filename[len("assets/"):], archive.read(info)
                bodies[name] = body
                if name.endswith(".zip") and not name.startswith("lang_"):
                    with zipfile.ZipFile(io.BytesIO(body)) as inner:
                        bodies.update({entry: inner.read(entry) for entry in inner.namelist()})
        framed = set()
        for name, body in bodies.items():
            if name.endswith(".plist"):
                framed.update(re.findall(r"<key>([^<]+\.png)</key>\s*<dict>", body.decode("utf-8", "replace")))
        for stem in drawn:
            with self.subTest(picture=stem):
                packaged = [name for name in (f"{stem}.png", f"{stem}.jpg") if name in bodies]
                if f"{stem}.png" in framed:
                    # A sprite sheet's frame: drawn by the art step, packed into the sheet.
                    self.assertTrue(os.path.isfile(os.path.join(ART_OUT, f"{stem}.png")))
                elif packaged:
                    with open(os.path.join(ART_OUT, packaged[0]), "rb") as handle:
                        self.assertEqual(bodies[packaged[0]], handle.read())
                else:
                    self.assertTrue(os.path.isfile(os.path.join(ART_OUT, "waiting", f"{stem}.png")))

    def test_every_enemy_kind_and_the_fight_effects_show_drawn_pictures_only(self):
        # A generated picture in these clips battles as a loose shape or a captioned box.
        from contentgen.pngout import decode_png
        clips = [f"enemy_{kind}.zip" for kind in checks.ENEMIES]
        clips += ["enemy_death.zip", "boss_death.zip", "VyrSolvaneAttacks.zip", "VyrSolvaneSpecial.zip", "VyrTapHit.zip"]
        targets = ["target.png", "target_b.png", "target_b_circle.png", "target_miss.png", "target_ok.png",
                   "target_good.png", "target_perfect.png", "target_ok_msg.png", "target_perfect_msg.png"]
        with zipfile.ZipFile(PACKAGE) as archive:
            packaged = set(archive.namelist())
            for name in targets:
                with self.subTest(picture=name):
                    drawn = os.path.join(ART_OUT, name)
                    self.assertTrue(os.path.isfile(drawn), f"{name} is not drawn")
                    with open(drawn, "rb") as handle:
                        self.assertEqual(archive.read(f"assets/{name}"), handle.read())
            for clip in clips:
                with self.subTest(clip=clip):
                    self.assertIn(f"assets/{clip}", packaged)
                    with zipfile.ZipFile(io.BytesIO(archive.read(f"assets/{clip}"))) as inner:
                        pictures = [name for name in inner.namelist() if name.endswith(".png")]
                        self.assertTrue(pictures)
                        for name in pictures:
                            body = inner.read(name)
                            drawn = os.path.join(ART_OUT, name)
                            if os.path.isfile(drawn):
                                with open(drawn, "rb") as handle:
                                    self.assertEqual(body, handle.read(), name)
                                continue
                            # Only a marker, fully transparent, may stay undrawn.
                            width, height, rows = decode_png(body)
                            self.assertFalse(any(row[3::4].strip(b"\0") for row in rows), f"{name} is not drawn")

    def test_the_contact_sheet_shows_every_drawn_picture_and_each_character_whole(self):
        with open(SHEET, "rb") as handle:
            head = handle.read(24)
        self.assertEqual(head[:8], b"\x89PNG\r\n\x1a\n")
        from contentgen import art
        drawn = art.pictures(os.path.join(ASSETS, "art"))
        wholes = {picture.path for picture in drawn.values() if picture.part is not None and picture.whole}
        count = len(drawn) + len(wholes)
        width, height = int.from_bytes(head[16:20], "big"), int.from_bytes(head[20:24], "big")
        columns, leftover = divmod(width, 180)
        self.assertEqual(leftover, 0)
        self.assertGreaterEqual(columns, 10)
        self.assertEqual(height, 48 + 196 * ((count + columns - 1) // columns))


if __name__ == "__main__":
    unittest.main()
