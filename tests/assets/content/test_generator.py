"""Unit tests of the content generator: the byte rules, keyframes, layouts, packs and the
requirement checks, each on small sources made here."""

import io
import json
import os
import tempfile
import textwrap
import unittest
import xml.etree.ElementTree as ElementTree
import zipfile

from contentgen import art, checks, lang, layouts, preview, requirements, synth, zipout
from contentgen.source import SourceError

GOOD_CSV = b",_version,3\n+wooden\ndrops,2\nchecked_by_tech,TRUE\n"


def write_lay(folder, name, text):
    path = os.path.join(folder, f"{name}.lay")
    with open(path, "w", encoding="utf-8") as handle:
        handle.write(textwrap.dedent(text))
    return path


def build_zip(layout):
    document, images = layouts.build(layout, None, lambda canvas, quality: b"")
    entries = dict(images)
    entries["layout.json"] = document
    return zipout.zip_bytes(entries)


class ByteRules(unittest.TestCase):
    def test_an_enveloped_csv_passes_with_its_version(self):
        self.assertEqual(checks.check_csv("gatcha_rates.csv", GOOD_CSV), [])
        self.assertEqual(checks.csv_version(GOOD_CSV.decode()), 3)

    def test_a_csv_without_the_reviewed_row_fails_the_content_check(self):
        faults = checks.check_csv("gatcha_rates.csv", b",_version,3\n+wooden\ndrops,2\n")
        self.assertTrue(any("problem with contents" in fault for fault in faults), faults)

    def test_a_csv_without_a_version_row_fails(self):
        faults = checks.check_csv("enemy-balancing.csv", b"name,display,type\nTrash,Trash,Normal\nchecked_by_tech,TRUE\n")
        self.assertTrue(any("_version" in fault for fault in faults), faults)
        self.assertEqual(checks.csv_version("name,display\n"), -1)

    def test_a_csv_with_quotes_or_carriage_returns_fails_outside_the_unquoting_readers(self):
        quoted = b',_version,1\n+a\nname,"x, y"\nchecked_by_tech,TRUE\n'
        self.assertTrue(checks.check_csv("ability-balancing.csv", quoted))
        self.assertEqual(checks.check_csv("megaboss-taunts.csv", quoted), [])
        self.assertTrue(checks.check_csv("gatcha_rates.csv", GOOD_CSV.replace(b"\n", b"\r\n")))

    def test_a_lower_case_reviewed_mark_fails(self):
        self.assertTrue(checks.check_csv("gatcha_rates.csv", b",_version,1\n+a\nchecked_by_tech,true\n"))

    def test_json_with_a_leading_space_fails(self):
        faults = checks.check_json("abilities.json", b' {"abilities":{}}')
        self.assertTrue(any("problem with contents" in fault for fault in faults), faults)

    def test_json_with_a_byte_order_mark_fails(self):
        self.assertTrue(checks.check_json("trivia.json", b'\xef\xbb\xbf{"questions":{}}'))

    def test_json_versions_come_first_and_read_back(self):
        self.assertEqual(checks.check_json("remote_config.json", b'{"_version":12,"versions":{}}'), [])
        self.assertEqual(checks.json_version('{"_version":12,"versions":{}}'), 12)
        self.assertTrue(checks.check_json("remote_config.json", b'{"versions":{},"_version":12}'))
        self.assertTrue(checks.check_json("remote_config.json", b'{"versions":{}}'))

    def test_lenient_json_fails(self):
        for body in (b'{"a":1,}', b'{"a":.5}', b'{"a":NaN}', b'{"a":1} // note', b'["a"]'):
            self.assertTrue(checks.check_json("configs.json", body), body)

    def test_the_crate_table_needs_every_kind_and_sound_sections(self):
        sections = "".join(f"+{kind}\ndrops,1\nitems,SC,PP\nweights,1,1\nquantities,5,1\ncost,3\ntime,1\n"
                           for kind in checks.CRATE_SECTIONS)
        good = f",_version,1\n{sections}checked_by_tech,TRUE\n".encode()
        self.assertEqual(checks.check_data_file("gatcha_rates.csv", good), [])
        broken = good.replace(b"+shards\ndrops,1\nitems,SC,PP\nweights,1,1\nquantities,5,1", b"+shards\ndrops,0\nitems,SC,Gold\nweights,1,1\nquantities,0,1")
        faults = checks.check_gatcha_rates("gatcha_rates.csv", broken)
        self.assertEqual(len(faults), 3, faults)
        missing = good.replace(b"+elite", b"+Elite")
        self.assertEqual(len(checks.check_gatcha_rates("gatcha_rates.csv", missing)), 2)

    def test_the_power_and_enemy_tables_need_every_registered_name_and_rank(self):
        rows = "".join(f"{name},1,10,60,0,0,0.5,0.1\n" for name in checks.POWERS.values())
        good = f",_version,1\n{rows}checked_by_tech,TRUE\n".encode()
        self.assertEqual(checks.check_data_file("ability-balancing.csv", good), [])
        short = good.replace(b"FireMeteor,1,10,60,0,0,0.5,0.1", b"FireMeteor,1,10,60,0,0,0.5")
        self.assertEqual(len(checks.check_ability_balancing("ability-balancing.csv", short)), 1)
        ranks = {name: "Normal" for name in checks.ENEMIES}
        ranks.update({name: "Boss" for name in checks.ENEMY_BOSSES + checks.ENEMY_ROTATION})
        ranks.update({name: "MiniBoss" for name in checks.ENEMY_MINI_BOSSES})
        enemies = "".join(f"{name},{name},{rank}\n" for name, rank in ranks.items())
        good = f",_version,1\n{enemies}checked_by_tech,TRUE\n".encode()
        self.assertEqual(checks.check_data_file("enemy-balancing.csv", good), [])
        demoted = good.replace(b"Grabbard,Grabbard,Boss", b"Grabbard,Grabbard,Normal")
        self.assertEqual(len(checks.check_enemy_balancing("enemy-balancing.csv", demoted)), 1)

    def test_powers_and_achievements_are_described_as_their_checks_read_them(self):
        powers = {name: {"element": checks.ELEMENTS[power // 100], "type": "InstantDamage", "stars": 2 + power % 4,
                         "name": name} for power, name in checks.POWERS.items()}
        good = json.dumps({"abilities": powers}).encode()
        self.assertEqual(checks.check_data_file("abilities.json", good), [])
        powers["FireMeteor"]["element"] = "Earth"
        powers["FireMeteor"]["name"] = "100% hot"
        self.assertEqual(len(checks.check_abilities("abilities.json", json.dumps({"abilities": powers}).encode())), 2)
        achievements = {name: {"android_id": "G" + name} for name in checks.ACHIEVEMENTS}
        self.assertEqual(checks.check_data_file("achievements.json", json.dumps({"achievements": achievements}).encode()), [])
        achievements["made_up"] = {"android_id": "X"}
        del achievements["hacker"]
        faults = checks.check_achievements("achievements.json", json.dumps({"achievements": achievements}).encode())
        self.assertEqual(len(faults), 2, faults)

    def test_content_check_kinds(self):
        png = b"\x89PNG\r\n\x1a\n" + b"\x00" * 20 + b"IEND\xaeB`\x82"
        self.assertEqual(checks.check_file_data("a_b.png", png), [])
        self.assertTrue(checks.check_file_data("a_b.png", png + b"tail bytes here!"))
        self.assertTrue(checks.check_file_data("theme.mp3", b"\xff\xf3\x80\xc4" + b"\x00" * 40))
        self.assertEqual(checks.check_file_data("theme.mp3", b"ID3\x03\x00" + b"\x00" * 40), [])
        self.assertTrue(checks.check_file_data("readme.txt", b"hello world"))
        self.assertEqual(checks.check_file_data("x.fnt", b"info face=\"x\" size=1\n"), [])

    def test_safe_text_replaces_unsafe_bytes(self):
        self.assertEqual(checks.safe_text(b"a\tb%c:"), "a.b.c.")

    def test_package_names_are_flat_and_long_enough(self):
        faults = checks.check_package_names(["abc", "sub/file.png", "good.png", "good.png"])
        self.assertEqual(len(faults), 3, faults)


class Keyframes(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.TemporaryDirectory()

    def tearDown(self):
        self.folder.cleanup()

    def test_a_static_object_gives_one_full_piece(self):
        path = write_lay(self.folder.name, "Still", """
            sprite bg 360 570 720 1140 fill 10 20 30 depth 4
        """)
        item = layouts.parse_layout(path).objects[0]
        self.assertEqual(layouts.keyframes(item, 4), ["360,570,1,1,0,255,255,255,255,4"])

    def test_an_anim_interpolates_then_holds_its_end_value(self):
        path = write_lay(self.folder.name, "Moving", """
            sprite orb 100 100 10 10
            anim orb 2-4 x 100>200 opacity 255>0
        """)
        item = layouts.parse_layout(path).objects[0]
        pieces = layouts.keyframes(item, 1)
        self.assertEqual(pieces[0], "100,100,1,1,0,255,255,255,255,1")
        self.assertEqual(pieces[1], "n")
        self.assertEqual(pieces[2], "150,100,1,1,0,128,255,255,255,1")
        self.assertEqual(pieces[3], "200,100,1,1,0,0,255,255,255,1")
        self.assertEqual(len(pieces), 4)

    def test_a_text_is_placed_at_the_top_of_its_box(self):
        path = write_lay(self.folder.name, "Texts", """
            text title_txt 100 500 400 60 font "Futura Std Condensed" size 30 content "Hello"
            text mid_txt 100 300 400 60 font "Futura Std Condensed" size 30 valign center content "Hi there"
        """)
        layout = layouts.parse_layout(path)
        self.assertTrue(layouts.keyframes(layout.objects[0], 1)[0].startswith("100,560,"))
        self.assertTrue(layouts.keyframes(layout.objects[1], 2)[0].startswith("300,330,"))


class PreviewKeyframes(unittest.TestCase):
    def test_fields_carry_forward_as_the_loader_reads_them(self):
        self.assertEqual(preview.keyframe_at("0,0,2,2,0,0|10,20,n,n,45,255", 2)[:6], [10, 20, 2, 2, 45, 255])
        self.assertEqual(preview.keyframe_at("1,,2", 1)[:4], [1, 2, 1, 1])
        self.assertEqual(preview.keyframe_at("5,5", 1)[5], 0)
        self.assertEqual(preview.keyframe_at("1,1|n|3,3", 10)[:2], [3, 3])


class LayoutBuild(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.TemporaryDirectory()

    def tearDown(self):
        self.folder.cleanup()

    def test_the_archive_holds_every_object_label_and_frame_the_source_gives(self):
        path = write_lay(self.folder.name, "VyrSample", """
            stage 720 1140
            frames 40
            label 1 intro
            label 20 stop
            translation sample
            button ok_btn 360 200 240 90 fill 200 60 60 caption
            sprite glow 360 600 100 100 shape circle
            marker orb_target 360 900
            text title_txt 100 800 520 60 font "Futura Std Condensed" size 32 align center content "WELCOME"
            contents title_txt 30 "GOODBYE"
            anim glow 1-10 opacity 0>255
        """)
        data = build_zip(layouts.parse_layout(path))
        with zipfile.ZipFile(io.BytesIO(data)) as archive:
            names = archive.namelist()
            document = json.loads(archive.read("layout.json"))
        self.assertIn("VyrSample_ok_btn.png", names)
        self.assertIn("VyrSample_ok_btn_down.png", names)
        self.assertIn("VyrSample_orb_target.png", names)
        self.assertEqual([o["name"] for o in document["objects"]], ["ok_btn", "glow", "orb_target", "title_txt"])
        self.assertEqual([o["type"] for o in document["objects"]], ["button", "sprite", "sprite", "text"])
        self.assertEqual(document["frame_labels"], "1,intro,20,stop")
        self.assertEqual(document["stageSize"], "{720,1140}")
        self.assertEqual(requirements.total_frames(document), 40)
        self.assertEqual(document["objects"][3]["contents"], {"30": "GOODBYE"})
        self.assertEqual(requirements.labels_of(document), {1: "intro", 20: "stop"})

    def test_visible_objects_need_distinct_depths(self):
        path = write_lay(self.folder.name, "Clash", """
            sprite a1 0 0 10 10 depth 3
            sprite b1 0 0 10 10 depth 3
        """)
        with self.assertRaises(SourceError):
            build_zip(layouts.parse_layout(path))

    def test_a_label_past_the_last_frame_is_refused(self):
        path = write_lay(self.folder.name, "Late", """
            frames 5
            label 9 stop
            sprite a1 0 0 10 10
        """)
        with self.assertRaises(SourceError):
            build_zip(layouts.parse_layout(path))

    def test_a_drawn_figure_places_its_parts_on_one_canvas_and_anchors_the_marker(self):
        art_dir = os.path.join(self.folder.name, "art")
        os.makedirs(art_dir)
        with open(os.path.join(art_dir, "enemy_Blob.parts.svg"), "w", encoding="utf-8") as handle:
            handle.write('<svg xmlns="http://www.w3.org/2000/svg" width="400" height="200">'
                         '<g id="body"><rect width="10" height="10"/></g>'
                         '<g id="arm1_l" data-pivot="100 50"><rect width="10" height="10"/></g></svg>')
        path = write_lay(self.folder.name, "enemy_Blob", """
            parts 360 420 marker enemy 360 500
            marker attack_target 360 560
        """)
        layout = layouts.parse_layout(path, art_dir=art_dir)
        self.assertEqual([item.name for item in layout.objects], ["body", "arm1_l", "enemy", "attack_target"])
        body, arm, enemy = layout.objects[:3]
        self.assertEqual((body.x, body.y, body.w, body.h, body.anchor), (360, 520, 400, 200, (0.5, 0.5)))
        # The canvas spans x 160..560 and y 420..620: the joint (100, 50 down) lies at (260, 570).
        self.assertEqual((arm.x, arm.y, arm.anchor), (260, 570, (0.25, 0.75)))
        self.assertEqual((enemy.kind, enemy.x, enemy.y), ("marker", 360, 500))
        # A drawn marker part keeps its place on the canvas and is anchored at the marker's spot.
        body_marker = write_lay(self.folder.name, "enemy_Blob", "parts 360 420 marker body 360 500\n")
        body = layouts.parse_layout(body_marker, art_dir=art_dir).objects[0]
        self.assertEqual((body.kind, body.x, body.y, body.anchor), ("sprite", 360, 500, (0.5, 0.4)))
        without = write_lay(self.folder.name, "enemy_Bare", "parts 360 420\n")
        with self.assertRaises(SourceError):
            layouts.parse_layout(without, art_dir=art_dir)

    def test_a_text_without_size_is_refused(self):
        path = write_lay(self.folder.name, "NoSize", """
            text t1_txt 0 0 10 10 content "x"
        """)
        with self.assertRaises(SourceError):
            layouts.parse_layout(path)


class Requirements(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.TemporaryDirectory()
        path = write_lay(self.folder.name, "VyrPopup", """
            frames 10
            label 5 stop
            button clickblock 360 570 720 1140 fill 0 0 0 100
            text info_txt 10 10 300 40 font "Futura Std Condensed" size 20 content "Info"
        """)
        self.data = build_zip(layouts.parse_layout(path))

    def tearDown(self):
        self.folder.cleanup()

    def requirement(self, text):
        path = os.path.join(self.folder.name, "requirements.txt")
        with open(path, "w") as handle:
            handle.write(textwrap.dedent(text))
        return requirements.parse_requirements(path)["VyrPopup"]

    def test_a_layout_that_has_what_is_required_passes(self):
        requirement = self.requirement("""
            layout VyrPopup
                buttons clickblock
                texts info_txt
                labels stop
                frames-after stop 5
                covers clickblock
        """)
        self.assertEqual(requirements.check_layout("VyrPopup", self.data, requirement, set()), [])

    def test_missing_objects_labels_and_frames_are_reported(self):
        requirement = self.requirement("""
            layout VyrPopup
                sprites info_txt
                objects ok_btn
                labels out
                label-prefix skip_show
                frames-after stop 6
                min-frames 97
        """)
        faults = requirements.check_layout("VyrPopup", self.data, requirement, set())
        self.assertEqual(len(faults), 6, faults)

    def test_an_unlisted_layout_fails(self):
        self.assertTrue(requirements.check_layout("VyrPopup", self.data, None, set()))

    def test_a_picture_the_layout_names_must_be_in_the_archive_or_the_package(self):
        path = write_lay(self.folder.name, "VyrBadge", """\
            sprite badge 10 10 64 64 image icon_boss_Grabbard.png
        """)
        data = build_zip(layouts.parse_layout(path))
        requirement = requirements.Requirement("VyrBadge", path, 1)
        faults = requirements.check_layout("VyrBadge", data, requirement, set())
        self.assertEqual(len(faults), 1)
        self.assertIn("icon_boss_Grabbard.png", faults[0])
        self.assertEqual(requirements.check_layout("VyrBadge", data, requirement, {"icon_boss_Grabbard.png"}), [])


class Packs(unittest.TestCase):
    def test_keys_nest_outermost_first_and_read_back(self):
        texts = {"menus.shop.title_txt": "SHOP", "menus.shop.buy_txt": "Buy & go", "crateNames.0001": "Wooden Crate"}
        root = ElementTree.fromstring(lang.pack_xml("en", 7, texts))
        self.assertEqual(root.tag, "data")
        self.assertEqual(root.attrib, {"language": "en", "updated": "7"})
        found = {}

        def walk(node, prefix):
            for child in node:
                key = prefix + [child.attrib["id"]]
                if len(child):
                    walk(child, key)
                else:
                    found[".".join(key)] = child.text
        walk(root, [])
        self.assertEqual(found, texts)

    def test_translatable_texts_follow_the_language_manager(self):
        for text, expected in (("x2", False), ("Go!", False), ("Shop", True), ("OK", True), ("10%", False)):
            self.assertEqual(lang.is_valid_translatable_text(text), expected, text)

    def test_layout_texts_enter_the_english_pack_under_their_translation_name(self):
        with tempfile.TemporaryDirectory() as folder:
            path = write_lay(folder, "VyrShopPage", """
                translation shop
                text title_txt 0 0 100 40 font "Futura Std Condensed" size 20 content "SHOP"
                text raw_txt 0 50 100 40 font "Futura Std Condensed" size 20 content "!raw"
            """)
            extra_path = os.path.join(folder, "en.txt")
            with open(extra_path, "w") as handle:
                handle.write("updated 5\nbeatBossButton.boss_normal_txt = FIGHT BOSS\n")
            english = lang.english_texts([layouts.parse_layout(path)], lang.parse_pack_source("en", extra_path))
        self.assertEqual(english, {"menus.shop.title_txt": "SHOP", "beatBossButton.boss_normal_txt": "FIGHT BOSS"})

    def test_texts_with_a_per_cent_sign_fail(self):
        self.assertTrue(lang.check_pack({"menus.a.b_txt": "50% off"}, {}, "en"))


class Sounds(unittest.TestCase):
    def test_loop_names_follow_the_catalogue_rule(self):
        for name in ("wind_loop", "flameloop_long", "foot_steps", "all_ecobikes"):
            self.assertTrue(synth.is_loop(name), name)
        self.assertFalse(synth.is_loop("glitchloop_lofi2"))

    def test_an_effect_is_a_readable_wav_of_its_length(self):
        effect = synth.Effect("blip8", 1)
        effect.duration = 0.1
        import wave
        with wave.open(io.BytesIO(synth.wav_bytes(synth.render_effect(effect), 44100))) as reader:
            self.assertEqual((reader.getnchannels(), reader.getsampwidth(), reader.getframerate()), (1, 2, 44100))
            self.assertEqual(reader.getnframes(), 4410)

    def test_chords_name_their_tones(self):
        self.assertEqual([round(f) for f in synth.chord_frequencies("A", 4)], [440, 554, 659])
        self.assertEqual([round(f) for f in synth.chord_frequencies("Am", 4)], [440, 523, 659])
        with self.assertRaises(ValueError):
            synth.chord_frequencies("H", 4)


def load_generator():
    import importlib.util
    path = os.path.join(os.path.dirname(checks.__file__), "..", "generate.py")
    found = importlib.util.spec_from_file_location("generate", path)
    module = importlib.util.module_from_spec(found)
    found.loader.exec_module(module)
    return module


class BuildSteps(unittest.TestCase):
    """The steps as the build runs them: a faulty source fails the step, so the build fails."""

    def setUp(self):
        self.folder = tempfile.TemporaryDirectory()
        self.src = os.path.join(self.folder.name, "assets")
        os.makedirs(os.path.join(self.src, "data"))
        self.generate = load_generator()

    def tearDown(self):
        self.folder.cleanup()

    def run_data_step(self, name, body):
        with open(os.path.join(self.src, "data", name), "wb") as handle:
            handle.write(body)
        out = os.path.join(self.folder.name, "out")
        import contextlib
        with contextlib.redirect_stderr(io.StringIO()) as errors:
            code = self.generate.main(["data", "--src", self.src, "--out", out])
        return code, errors.getvalue(), out

    def test_a_good_data_file_is_staged(self):
        code, _, out = self.run_data_step("configs.json", b'{"configs":[]}')
        self.assertEqual(code, 0)
        self.assertTrue(os.path.isfile(os.path.join(out, "configs.json")))

    def test_a_csv_the_game_would_not_read_fails_the_step(self):
        code, errors, _ = self.run_data_step("enemy-balancing.csv", b"Trash,Trash,Normal\n")
        self.assertEqual(code, 1)
        self.assertIn("enemy-balancing.csv", errors)

    def test_json_with_a_leading_space_fails_the_step(self):
        code, errors, _ = self.run_data_step("trivia.json", b' {"questions":{}}')
        self.assertEqual(code, 1)
        self.assertIn("problem with contents", errors)


LIBRARY = """<svg xmlns="http://www.w3.org/2000/svg" width="8" height="8">
  <style>.hot { fill: #ff0000; }</style>
  <defs>
    <linearGradient id="fade"><stop offset="0" stop-color="#fff"/></linearGradient>
    <g id="dot"><circle r="3" fill="url(#fade)"/></g>
    <g id="unused"><rect width="1" height="1"/></g>
  </defs>
</svg>"""


def png_size(path):
    with open(path, "rb") as handle:
        head = handle.read(24)
    return int.from_bytes(head[16:20], "big"), int.from_bytes(head[20:24], "big")


class ArtFixture(unittest.TestCase):
    """A source folder with a small shape library and empty image and sheet tables."""

    def setUp(self):
        self.folder = tempfile.TemporaryDirectory()
        self.src = os.path.join(self.folder.name, "assets")
        self.art = os.path.join(self.src, "art")
        os.makedirs(os.path.join(self.art, "lib"))
        os.makedirs(os.path.join(self.src, "layouts"))
        self.put("lib/shapes.svg", LIBRARY)
        for name in ("images.txt", "sheets.txt"):
            self.put(f"../{name}", "")

    def tearDown(self):
        self.folder.cleanup()

    def put(self, name, text):
        path = os.path.normpath(os.path.join(self.art, name))
        with open(path, "w", encoding="utf-8") as handle:
            handle.write(textwrap.dedent(text))
        return path


class DrawnArt(ArtFixture):
    def test_a_picture_carries_the_library_shapes_it_uses_and_only_those(self):
        self.put("icon_dot.svg", '<svg xmlns="http://www.w3.org/2000/svg" width="20" height="10">'
                                 '<use href="#dot" class="hot"/></svg>')
        picture = art.pictures(self.art)["icon_dot"]
        document = ElementTree.fromstring(picture.document(art.Library(os.path.join(self.art, "lib"))))
        ids = {node.get("id") for node in document.iter() if node.get("id")}
        self.assertEqual(ids, {"dot", "fade"})
        self.assertEqual(document.get("viewBox"), "0 0 20 10")
        self.assertIn(".hot", "".join(node.text or "" for node in document.iter() if node.tag.endswith("style")))

    def test_faulty_sources_are_refused(self):
        cases = {
            "unknown reference": '<svg xmlns="http://www.w3.org/2000/svg" width="4" height="4"><use href="#nowhere"/></svg>',
            "no own size": '<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 4 4"><rect width="4" height="4"/></svg>',
            "not an SVG document": '<svg width="4" height="4"/>',
            "not well-formed": '<svg xmlns="http://www.w3.org/2000/svg" width="4" height="4"><rect></svg>',
        }
        for case, text in cases.items():
            with self.subTest(case=case):
                path = self.put("icon_bad.svg", text)
                with self.assertRaises(SourceError):
                    for picture in art.pictures(self.art).values():
                        picture.document(art.Library(os.path.join(self.art, "lib")))
                os.remove(path)

    def test_a_parts_file_gives_one_picture_per_part_with_the_others_hidden(self):
        self.put("enemy_Blob.parts.svg", """\
            <svg xmlns="http://www.w3.org/2000/svg" width="10" height="10">
              <g id="enemy"><rect width="10" height="10"/></g>
              <g id="eye1_l" data-pivot="2 8"><circle r="1"/></g>
            </svg>""")
        found = art.pictures(self.art)
        self.assertEqual(sorted(found), ["enemy_Blob_enemy", "enemy_Blob_eye1_l"])
        for got, expected in zip(found["enemy_Blob_eye1_l"].anchor(), (0.2, 0.2)):
            self.assertAlmostEqual(got, expected)
        self.assertIsNone(found["enemy_Blob_enemy"].anchor())
        document = ElementTree.fromstring(found["enemy_Blob_eye1_l"].document(art.Library(os.path.join(self.art, "lib"))))
        shown = {node.get("id"): node.get("display") for node in document if node.get("id") in ("enemy", "eye1_l")}
        self.assertEqual(shown, {"enemy": "none", "eye1_l": None})

    def test_every_look_of_an_enemy_has_each_part_family(self):
        self.put("enemy_Blob.parts.svg", """\
            <svg xmlns="http://www.w3.org/2000/svg" width="10" height="10">
              <g id="enemy"/><g id="arm1_l"/><g id="arm2_l"/><g id="eye1_l"/><g id="mouth1_"/>
            </svg>""")
        with self.assertRaisesRegex(SourceError, "eye2_"):
            art.pictures(self.art)
        self.put("enemy_Blob.parts.svg", """\
            <svg xmlns="http://www.w3.org/2000/svg" width="10" height="10">
              <g id="enemy"/><g id="arm1_l"/><g id="arm2_l"/><g id="eye1_l"/><g id="eye2_l"/>
              <g id="arm_free"/>
            </svg>""")
        self.assertIn("enemy_Blob_arm2_l", art.pictures(self.art))

    def test_one_picture_drawn_twice_is_refused(self):
        self.put("enemy_Blob_enemy.svg", '<svg xmlns="http://www.w3.org/2000/svg" width="4" height="4"/>')
        self.put("enemy_Blob.parts.svg", '<svg xmlns="http://www.w3.org/2000/svg" width="4" height="4">'
                                         '<g id="enemy"/></svg>')
        with self.assertRaises(SourceError):
            art.pictures(self.art)


BAKE = os.environ.get("SOLVANE_CONTENTBAKE", "")


@unittest.skipUnless(os.path.isfile(BAKE), "SOLVANE_CONTENTBAKE names no contentbake tool")
class ArtStep(ArtFixture):
    def run_art(self):
        out = os.path.join(self.folder.name, "out")
        sheet = os.path.join(self.folder.name, "sheet.png")
        import contextlib
        with contextlib.redirect_stdout(io.StringIO()) as said, contextlib.redirect_stderr(io.StringIO()) as errors:
            code = load_generator().main(["art", "--src", self.src, "--out", out, "--bake", BAKE, "--sheet", sheet])
        return code, said.getvalue() + errors.getvalue(), out, sheet

    def test_pictures_are_drawn_at_the_asked_size_and_the_rest_counted(self):
        self.put("../images.txt", "icon_dot.png 64 32 clear\nicon_plain.png 8 8 fill 1 2 3\n")
        self.put("../layouts/Popup.lay", "button ok_btn 10 10 40 20 clear\n")
        self.put("icon_dot.svg", '<svg xmlns="http://www.w3.org/2000/svg" width="20" height="10">'
                                 '<use href="#dot" class="hot"/></svg>')
        self.put("Popup_ok_btn.svg", '<svg xmlns="http://www.w3.org/2000/svg" width="4" height="2">'
                                     '<rect width="4" height="2" fill="#0f0"/></svg>')
        self.put("waiting_hero.svg", '<svg xmlns="http://www.w3.org/2000/svg" width="30" height="40"/>')
        code, said, out, sheet = self.run_art()
        self.assertEqual(code, 0, said)
        self.assertEqual(png_size(os.path.join(out, "icon_dot.png")), (64, 32))
        self.assertEqual(png_size(os.path.join(out, "Popup_ok_btn.png")), (40, 20))
        self.assertEqual(png_size(os.path.join(out, "Popup_ok_btn_down.png")), (40, 20))
        self.assertEqual(png_size(os.path.join(out, "waiting", "waiting_hero.png")), (30, 40))
        self.assertFalse(os.path.exists(os.path.join(out, "icon_plain.png")))
        self.assertIn("3 pictures drawn (1 wait for a layout); 1 pictures still generated", said)
        with open(os.path.join(out, "generated.txt"), encoding="utf-8") as handle:
            self.assertEqual(handle.read(), "icon_plain.png\n")
        with open(sheet, "rb") as handle:
            self.assertEqual(handle.read(8), b"\x89PNG\r\n\x1a\n")

    def test_a_picture_that_cannot_be_drawn_at_its_size_fails_the_step(self):
        self.put("../images.txt", "icon_dot.png 9000 16 clear\n")
        self.put("icon_dot.svg", '<svg xmlns="http://www.w3.org/2000/svg" width="16" height="16"/>')
        code, said, _, _ = self.run_art()
        self.assertEqual(code, 1)
        self.assertIn("cannot draw icon_dot.png", said)

if __name__ == "__main__":
    unittest.main()
