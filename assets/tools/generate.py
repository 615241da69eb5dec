#!/usr/bin/env python3
"""Builds the application package from the sources under assets/.

Each step writes one staging folder (emptied first) and a stamp; the last step checks every
staged file and writes the package zip, every entry under "assets/".

    generate.py art --src ASSETS --out DIR --bake TOOL [--sheet PICTURE.png]
    generate.py layouts|images|sounds|music|fonts|lang|data --src ASSETS --out DIR [--bake TOOL]
                [--art DIR]   (the art step's folder: drawn pictures replace generated ones)
    generate.py package --src ASSETS --stage DIR... --dir PACKAGE_DIR --zip PACKAGE_ZIP
    generate.py check --src ASSETS --zip PACKAGE_ZIP
    generate.py preview --zip LAYOUT_ZIP [--frame N] --out PICTURE.png   (a rough look at a frame)
"""

import argparse
import glob
import json
import os
import shutil
import subprocess
import sys
import tempfile
import zipfile

# The build runs this from the source tree; keep the source tree free of byte-code caches.
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from contentgen import art, checks, images, lang, layouts, requirements, synth, zipout  # noqa: E402
from contentgen.pngout import Canvas  # noqa: E402
from contentgen.source import SourceError, Tokens, read_lines  # noqa: E402


class Baker:
    """Runs the native helper (JPEG, MP3, bitmap fonts, coverage)."""

    def __init__(self, tool):
        self.tool = tool

    def run(self, *args):
        if not self.tool:
            raise SystemExit("generate.py: this step needs --bake TOOL")
        result = subprocess.run([self.tool, *map(str, args)], capture_output=True, text=True)
        if result.returncode != 0:
            raise SystemExit(result.stderr.strip() or f"contentbake {args[0]} failed")

    def jpeg(self, canvas, quality):
        with tempfile.TemporaryDirectory() as work:
            source = os.path.join(work, "image.ppm")
            target = os.path.join(work, "image.jpg")
            with open(source, "wb") as handle:
                handle.write(canvas.ppm_bytes())
            self.run("jpeg", source, target, quality)
            with open(target, "rb") as handle:
                return handle.read()


def fresh_dir(path):
    if os.path.isdir(path):
        shutil.rmtree(path)
    os.makedirs(path)


def write(out, name, data):
    with open(os.path.join(out, name), "wb") as handle:
        handle.write(data)


def all_layouts(src):
    paths = sorted(glob.glob(os.path.join(src, "layouts", "*.lay")))
    fragments = os.path.join(src, "layouts", "fragments")
    art_dir = os.path.join(src, "art")
    made = [layouts.parse_layout(path, fragments, art_dir) for path in paths]
    return made + layouts.parse_templates(os.path.join(src, "layouts", "templates"), fragments, art_dir)


def art_folders(args):
    """Where drawn pictures are found: the art step's rasters first, then files in art/."""
    folders = [args.art] if args.art else []
    return folders + [os.path.join(args.src, "art")]


def picture_demands(src):
    """Every picture the package draws (layout images, loose images, sheet frames), by file
    name: (width, height, JPEG quality, pressed, clear). A clear picture (an invisible touch
    area) is not counted as missing art."""
    demands = {}
    for layout in all_layouts(src):
        for item in layout.objects:
            if item.kind not in ("sprite", "button") or item.images:
                continue
            size = (max(1, int(round(item.w))), max(1, int(round(item.h))), item.recipe.quality)
            demands[layouts.image_name(layout, item)] = size + (False, item.recipe.clear)
            if item.kind == "button":
                demands[layouts.image_name(layout, item, "_down")] = size + (True, item.recipe.clear)
    for name, width, height, recipe, _ in images.parse_images(os.path.join(src, "images.txt")):
        demands[name] = (width, height, recipe.quality, False, recipe.clear)
    for sheet in images.parse_sheets(os.path.join(src, "sheets.txt")):
        for name, width, height, recipe in sheet.frames:
            demands[name] = (width, height, recipe.quality, False, recipe.clear)
    return demands


# --- steps ---

def step_art(args, baker):
    art_dir = os.path.join(args.src, "art")
    drawn = art.pictures(art_dir)
    library = art.Library(os.path.join(art_dir, "lib"), art_dir)
    jobs, generated, used = [], [], set()
    for name, (width, height, quality, pressed, clear) in sorted(picture_demands(args.src).items()):
        stem = name.rsplit(".", 1)[0]
        picture = drawn.get(stem)
        darkened = False
        if picture is None and pressed:
            picture = drawn.get(stem[:-len("_down")])
            darkened = picture is not None
        if picture is None:
            if not clear and not os.path.isfile(os.path.join(art_dir, name)):
                generated.append(name)
            continue
        used.add(picture.stem)
        jobs.append(art.Job(picture, name, width, height, darkened, quality))
    waiting = [picture for stem, picture in sorted(drawn.items()) if stem not in used]
    os.makedirs(os.path.join(args.out, "waiting"))
    jobs += [art.Job(picture, os.path.join("waiting", picture.stem + ".png"), *picture.size)
             for picture in waiting]
    # Each character also whole, for the sheet only.
    wholes = {}
    for picture in drawn.values():
        if picture.part is not None and picture.whole and picture.path not in wholes:
            base = os.path.basename(picture.path)[:-len(".parts.svg")]
            wholes[picture.path] = art.Job(art.Picture(base, picture.path, None, picture.size),
                                           os.path.join("whole", base + ".png"), *picture.size)
    if wholes:
        os.makedirs(os.path.join(args.out, "whole"))
    boxes = art.rasterise(jobs + list(wholes.values()), library, args.out, baker.tool)
    if args.sheet:
        shown = [job for job in jobs if not job.pressed]
        entries = [(os.path.basename(job.name), os.path.join(args.out, job.name), (job.width, job.height),
                    boxes.get(job.name, (0, 0, job.width, job.height))) for job in shown]
        entries += [(f"{job.picture.stem} (whole)", os.path.join(args.out, job.name), job.picture.size,
                     boxes.get(job.name, (0, 0) + job.picture.size)) for job in wholes.values()]
        entries.sort(key=lambda entry: entry[0])
        art.contact_sheet(entries, args.sheet, baker.tool)
    # The anchors a timeline turns the parts about, for the layouts that place them.
    with open(os.path.join(args.out, "anchors.txt"), "w", encoding="utf-8") as handle:
        for stem, picture in sorted(drawn.items()):
            if picture.anchor() is not None:
                handle.write("%s %d %d %.3f %.3f\n" % ((stem,) + picture.size + picture.anchor()))
    with open(os.path.join(args.out, "generated.txt"), "w", encoding="utf-8") as handle:
        handle.write("".join(f"{name}\n" for name in generated))
    still = len(generated)
    print(f"art: {len(drawn)} pictures drawn ({len(waiting)} wait for a layout); "
          f"{still} pictures still generated (listed in {os.path.join(args.out, 'generated.txt')})")


def step_layouts(args, baker):
    for layout in all_layouts(args.src):
        document, layout_images = layouts.build(layout, art_folders(args), baker.jpeg)
        entries = dict(layout_images)
        entries["layout.json"] = document
        write(args.out, f"{layout.name}.zip", zipout.zip_bytes(entries))


def step_images(args, baker):
    path = os.path.join(args.src, "images.txt")
    for name, width, height, recipe, _ in images.parse_images(path):
        drawn = [os.path.join(folder, name) for folder in art_folders(args)]
        drawn = [candidate for candidate in drawn if os.path.isfile(candidate)]
        if drawn:
            shutil.copyfile(drawn[0], os.path.join(args.out, name))
            continue
        write(args.out, name, images.render_image(name, width, height, recipe, baker.jpeg))
    def drawn_frame(name, width, height):
        for folder in art_folders(args):
            candidate = os.path.join(folder, name)
            if os.path.isfile(candidate):
                with open(candidate, "rb") as handle:
                    canvas = Canvas.from_png(handle.read())
                if canvas is not None and (canvas.width, canvas.height) == (width, height):
                    return canvas
                raise SystemExit(f"{candidate}: a sheet frame must be an RGBA PNG of {width} x {height}")
        return None

    for sheet in images.parse_sheets(os.path.join(args.src, "sheets.txt")):
        texture, plist = images.build_sheet(sheet, drawn_frame)
        write(args.out, f"{sheet.name}.png", texture)
        write(args.out, f"{sheet.name}.plist", plist)


def step_sounds(args, baker):
    for effect in synth.parse_effects(os.path.join(args.src, "sounds.txt")):
        samples = synth.render_effect(effect)
        write(args.out, f"{effect.name}.wav", synth.wav_bytes(samples, synth.EFFECT_RATE))


def step_music(args, baker):
    with tempfile.TemporaryDirectory() as work:
        for track in synth.parse_music(os.path.join(args.src, "music.txt")):
            wav = os.path.join(work, f"{track.name}.wav")
            with open(wav, "wb") as handle:
                handle.write(synth.wav_bytes(synth.render_track(track), synth.MUSIC_RATE))
            baker.run("mp3", wav, os.path.join(args.out, f"{track.name}.mp3"), track.name)


def read_fonts(src):
    """The font list: (kind, package name, source, options, line)."""
    path = os.path.join(src, "fonts.txt")
    entries = []
    for line, words in read_lines(path):
        tokens = Tokens(path, line, words)
        kind = tokens.word()
        if kind == "copy":
            entries.append(("copy", tokens.word("a package name"), tokens.word("a font file"), {}, line))
        elif kind == "bitmap":
            name = tokens.word("a bitmap font name")
            source = tokens.word("a font file")
            options = {"px": tokens.integer("a pixel size"), "first": 32, "last": 126, "outline": 0}
            while tokens.more():
                word = tokens.word()
                if word == "range":
                    first, _, last = tokens.word("A-B").partition("-")
                    options["first"], options["last"] = int(first), int(last)
                elif word == "outline":
                    options["outline"] = tokens.integer()
                else:
                    raise tokens.error(f"unknown word {word!r}")
            entries.append(("bitmap", name, source, options, line))
        elif kind == "cover":
            name = tokens.word("a packaged font")
            what = tokens.word("packs or text")
            if what not in ("packs", "text"):
                raise tokens.error("cover NAME packs CODE... or cover NAME text FILE")
            entries.append(("cover", name, what, {"items": tokens.rest()}, line))
        else:
            raise tokens.error(f"unknown keyword {kind!r}")
    return path, entries


def packaged_font_names(src):
    _, entries = read_fonts(src)
    return {name for kind, name, _, _, _ in entries if kind == "copy"}


def step_fonts(args, baker):
    path, entries = read_fonts(args.src)
    copies = {}
    for kind, name, source, options, line in entries:
        if kind == "copy":
            if not os.path.isfile(source):
                raise SourceError(path, line, f"{source} is missing; scripts/install-deps installs the font packages")
            shutil.copyfile(source, os.path.join(args.out, name))
            copies[name] = source
        elif kind == "bitmap":
            baker.run("font", source, name, options["px"], options["first"], options["last"],
                      options["outline"], os.path.join(args.out, f"{name}.fnt"))
    with tempfile.TemporaryDirectory() as work:
        for kind, name, what, options, line in entries:
            if kind != "cover":
                continue
            if name not in copies:
                raise SourceError(path, line, f"{name} is not a copied font")
            sample = os.path.join(work, "sample.txt")
            with open(sample, "w", encoding="utf-8") as handle:
                handle.write("\n".join(coverage_texts(args.src, what, options["items"])))
            try:
                baker.run("cover", os.path.join(args.out, name), sample)
            except SystemExit as error:
                raise SourceError(path, line, f"{name} cannot draw every character: {error}") from None


def coverage_texts(src, what, items):
    if what == "text":
        texts = []
        for item in items:
            with open(os.path.join(src, "fonts", item), encoding="utf-8") as handle:
                texts.append(handle.read())
        return texts
    texts = []
    sources = pack_sources(src)
    english = lang.english_texts(all_layouts(src), sources["en"])
    for code in items:
        if code != "en" and code not in sources:
            raise SystemExit(f"no pack source lang/{code}.txt to check coverage against")
        texts += list(english.values()) if code == "en" else list(sources[code].texts.values())
    return texts


def pack_sources(src):
    result = {}
    for path in sorted(glob.glob(os.path.join(src, "lang", "*.txt"))):
        code = os.path.splitext(os.path.basename(path))[0]
        result[code] = lang.parse_pack_source(code, path)
    if "en" not in result:
        raise SystemExit(f"{src}/lang/en.txt is missing")
    return result


def step_lang(args, baker):
    sources = pack_sources(args.src)
    english = lang.english_texts(all_layouts(args.src), sources["en"])
    faults = []
    for code, source in sources.items():
        texts = english if code == "en" else source.texts
        faults += lang.check_pack(texts, english, code)
        xml = lang.pack_xml(code, source.updated, texts)
        write(args.out, f"lang_{code}.zip", zipout.zip_bytes({f"lang_{code}.xml": xml}))
    fail_on(faults)


def step_data(args, baker):
    data_dir = os.path.join(args.src, "data")
    faults = []
    for path in sorted(glob.glob(os.path.join(data_dir, "*"))):
        if not os.path.isfile(path):
            continue
        name = os.path.basename(path)
        with open(path, "rb") as handle:
            body = handle.read()
        faults += checks.check_data_file(name, body)
        write(args.out, name, body)
    # Fragment shaders and particle effects sit in their own folders and go into the package
    # flat, by bare name.
    flat = sorted(glob.glob(os.path.join(args.src, "shaders", "*.fsh")))
    flat += sorted(glob.glob(os.path.join(args.src, "particles", "*.plist")))
    for path in flat:
        name = os.path.basename(path)
        with open(path, "rb") as handle:
            body = handle.read()
        faults += checks.check_data_file(name, body)
        write(args.out, name, body)
    for path in sorted(glob.glob(os.path.join(data_dir, "zipped", "*"))):
        name = os.path.basename(path)
        with open(path, "rb") as handle:
            body = handle.read()
        faults += checks.check_data_file(name, body)
        write(args.out, f"{os.path.splitext(name)[0]}.zip", zipout.zip_bytes({name: body}))
    fail_on(faults)


def fail_on(faults):
    if faults:
        for fault in faults:
            print(f"content check: {fault}", file=sys.stderr)
        raise SystemExit(f"content check: {len(faults)} fault(s)")


# --- the package ---

def check_package(src, entries):
    """Every rule of content.md that the package's files can be checked for."""
    faults = checks.check_package_names(list(entries))
    fonts = packaged_font_names(src)
    names = set(entries)
    layout_names = {layout.name for layout in all_layouts(src)}
    reqs_path = os.path.join(src, "layouts", "requirements.txt")
    reqs = requirements.parse_requirements(reqs_path)
    faults += requirements.check_sources_listed(layout_names, reqs, reqs_path)
    for name, body in sorted(entries.items()):
        if not body:
            faults.append(f"package: {name} is empty; empty files count as missing")
            continue
        if name in fonts:
            continue
        faults += checks.check_data_file(name, body)
        stem = name[:-4]
        if name.endswith(".zip") and stem in layout_names:
            faults += requirements.check_layout(stem, body, reqs.get(stem), names)
    faults += check_preloader(entries)
    faults += check_remote_config(entries)
    return faults


def check_preloader(entries):
    body = entries.get("preloader.json")
    if body is None:
        return ["package: preloader.json is missing"]
    try:
        lists = json.loads(body)
    except ValueError:
        return []  # reported by the JSON check
    faults = []
    for key in ("spritesToLoad", "menusToLoad", "particlesToLoad", "bitmapFontsToLoad", "soundsToLoad"):
        for name in lists.get(key, []):
            if key == "particlesToLoad":
                name += ".plist"
            if name not in entries:
                faults.append(f"preloader.json: {key} names {name}, which the package lacks")
    listed = set(lists.get("soundsToLoad", []))
    for name in sorted(entries):
        if name.endswith(".wav") and name not in listed:
            faults.append(f"preloader.json: {name} is not in soundsToLoad (effects play only when preloaded)")
    return faults


def check_remote_config(entries):
    body = entries.get("remote_config.json")
    if body is None:
        return []
    try:
        versions = json.loads(body).get("versions", {})
    except ValueError:
        return []
    faults = []
    for name, numbers in versions.items():
        if not isinstance(numbers, dict):
            continue
        if name.endswith(".csv") and name in entries:
            version = checks.csv_version(entries[name].decode("utf-8", "replace"))
            if numbers.get("base") != version:
                faults.append(f"remote_config.json: {name} base {numbers.get('base')} differs from its _version {version}")
    return faults


def step_package(args):
    entries = {}
    origin = {}
    faults = []
    for stage in args.stage:
        for path in sorted(glob.glob(os.path.join(stage, "*"))):
            name = os.path.basename(path)
            if name in entries:
                faults.append(f"package: {name} comes from {origin[name]} and {stage}")
                continue
            with open(path, "rb") as handle:
                entries[name] = handle.read()
            origin[name] = stage
    faults += check_package(args.src, entries)
    fail_on(faults)
    fresh_dir(args.dir)
    for name, body in entries.items():
        write(args.dir, name, body)
    archive = {f"assets/{name}": body for name, body in entries.items()}
    zipout.write_bytes_if_changed(args.zip, zipout.zip_bytes(archive))


def step_check(args):
    entries = {}
    faults = []
    with zipfile.ZipFile(args.zip) as archive:
        for info in archive.infolist():
            if not info.filename.startswith("assets/"):
                faults.append(f"package: {info.filename} lies outside assets/")
                continue
            entries[info.filename[len("assets/"):]] = archive.read(info)
    faults += check_package(args.src, entries)
    fail_on(faults)
    print(f"package: {len(entries)} entries pass")


def step_preview(args):
    from contentgen import preview
    folder = os.path.dirname(os.path.abspath(args.zip))

    def package_image(name):
        path = os.path.join(folder, name)
        if not os.path.isfile(path):
            return None
        with open(path, "rb") as handle:
            return handle.read()

    with open(args.zip, "rb") as handle:
        canvas, labels = preview.render(handle.read(), args.frame, package_image)
    with open(args.out, "wb") as handle:
        handle.write(canvas.png_bytes())
    print(f"{args.out}: frame {args.frame}; labels {labels}")


STEPS = {"art": step_art, "layouts": step_layouts, "images": step_images, "sounds": step_sounds, "music": step_music,
         "fonts": step_fonts, "lang": step_lang, "data": step_data}


def main(argv):
    parser = argparse.ArgumentParser(description="Builds the Solvane application package.")
    parser.add_argument("step", choices=sorted(STEPS) + ["package", "check", "preview"])
    parser.add_argument("--src", help="the assets folder")
    parser.add_argument("--frame", type=int, default=1, help="preview: the frame to draw")
    parser.add_argument("--out", help="staging folder of a step; preview: the picture")
    parser.add_argument("--bake", help="the contentbake tool")
    parser.add_argument("--stage", nargs="*", default=[], help="staging folders to package")
    parser.add_argument("--dir", help="folder receiving the package's files")
    parser.add_argument("--zip", help="the package zip")
    parser.add_argument("--stamp", help="file touched when the step succeeds")
    parser.add_argument("--art", help="the art step's folder of drawn pictures")
    parser.add_argument("--sheet", help="art: the contact sheet to write")
    args = parser.parse_args(argv)
    try:
        if args.step != "preview" and not args.src:
            parser.error("--src is required")
        if args.step == "preview":
            step_preview(args)
        elif args.step == "package":
            step_package(args)
        elif args.step == "check":
            step_check(args)
        else:
            fresh_dir(args.out)
            STEPS[args.step](args, Baker(args.bake))
    except SourceError as error:
        print(error, file=sys.stderr)
        return 1
    except SystemExit as error:
        if error.code not in (None, 0):
            print(error.code, file=sys.stderr)
            return 1
    if args.stamp:
        with open(args.stamp, "w") as handle:
            handle.write("ok\n")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
