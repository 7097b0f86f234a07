"""voxl probe, download and grab end to end: the built program with the real yt-dlp and the
real speech engine, against a media site on loopback that the tests make (flite speech as
MP3, an RSS feed of <enclosure> items, a page with a <video> and a WebVTT track, 404 and
429 routes, a slow route)."""

import json
import os
import resource
import shutil
import signal
import stat
import subprocess
import tempfile
import time
import unittest
from pathlib import Path

from tests.engine.support import word_error_rate
from tests.fixtures import media_site
from tests.engine.support import wait_until
from tests.support.build_dir import BUILD_DIR

VOXL = BUILD_DIR / "voxl"
# Another user, and a group of theirs that may write the shared folders root works in.
OTHER_UID, OTHER_GID = 4343, 4444

TALKS = {
    "a/talk.mp3": "Please remember to bring the documents to the meeting on Monday morning.",
    "b/talk.mp3": "The weather today is sunny with a light wind from the west.",
    "c/other.mp3": "I will send the report tomorrow afternoon.",
    "d/last.mp3": "The new office has large windows and a quiet garden.",
}
# 270 bytes: longer than a file name may be.
LONG_TITLE = "长" * 90
# A title with characters that reorder or hide: right-to-left override and mark, an
# isolate, a zero width space, a byte order mark, a soft hyphen and a tag character.
HIDDEN_TITLE = "Talk\u202eevil\u200f \u2066x\u2069 zero\u200bwidth\ufeff soft\u00adhyphen tag\U000E0041"
HIDDEN = set("\u202e\u200f\u2066\u2069\u200b\ufeff\u00ad\U000E0041")
PAGE_CUES = [("00:00.000", "00:02.000", "hello <b>world</b>, a < b"),
             ("00:02.000", "00:04.000", "this &amp; that")]


def manifest_records(path):
    """Every line of a manifest, each parsed (a line that does not parse fails the test)."""
    return [json.loads(line) for line in Path(path).read_text(encoding="utf-8").splitlines()]


class OnlineCommands(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.tmp = tempfile.TemporaryDirectory()
        root = Path(cls.tmp.name)
        cls.site_root = root / "site"
        for name, text in TALKS.items():
            media_site.speak_mp3(text, cls.site_root / name)
        media_site.write_video_page(cls.site_root, "clip", "hello world this is the first talk", PAGE_CUES)
        # The slow route holds its answer until the test opens the gate, however long the
        # run takes to reach it (the site's end opens it too): the grab is killed while its
        # download waits there, for certain.
        cls.site = media_site.MediaSite(cls.site_root, slow_wait_s=None)
        url = cls.site.url
        media_site.write_feed(cls.site_root / "feed.xml", "Talks", [
            ("First talk", url("a/talk.mp3"), "t1"), ("Second talk", url("b/talk.mp3"), "t2"),
            ("Third talk", url("c/other.mp3"), "t3")])
        media_site.write_feed(cls.site_root / "bad.xml", "Bad", [
            ("Good one", url("c/other.mp3"), "g1"), ("Gone", url("status/404/gone.mp3"), "g2"),
            ("Busy", url("status/429/busy.mp3"), "g3")])
        media_site.write_feed(cls.site_root / "twins.xml", "Twins", [
            ("Same talk", url("a/talk.mp3"), "w1"), ("Same talk", url("b/talk.mp3"), "w2")])
        media_site.write_feed(cls.site_root / "slow.xml", "Slow", [
            ("One", url("a/talk.mp3"), "s1"), ("Two", url("b/talk.mp3"), "s2"),
            ("Held", url("slow/c/other.mp3"), "s3"), ("Four", url("d/last.mp3"), "s4")])
        # Ten pages of one subtitled clip: grab takes each page's track, no recognition.
        for n in range(10):
            (cls.site_root / ("page%d.html" % n)).write_text(
                (cls.site_root / "clip.html").read_text(encoding="utf-8").replace("<title>clip<", "<title>page %d<" % n),
                encoding="utf-8")
        media_site.write_feed(cls.site_root / "ten.xml", "Ten", [
            ("Page %d" % n, url("page%d.html" % n), "p%d" % n) for n in range(10)])
        media_site.write_feed(cls.site_root / "hidden.xml", "Hidden", [(HIDDEN_TITLE, url("c/other.mp3"), "h1")])
        (cls.site_root / "hidden.html").write_text(
            (cls.site_root / "clip.html").read_text(encoding="utf-8").replace("<title>clip<", "<title>%s<" % HIDDEN_TITLE),
            encoding="utf-8")
        media_site.write_feed(cls.site_root / "odd.xml", "Odd titles", [
            (LONG_TITLE, url("a/talk.mp3"), "o1"), ("Tab\there and\na line", url("b/talk.mp3"), "o2")])
        cls.env = dict(os.environ, HOME=str(root / "home"), VOXLOOM_MODELS_ROOT=str(root / "models"),
                       VOXLOOM_CONFIG_DIR=str(root / "config"), TMPDIR=str(root / "tmp"),
                       LC_ALL="C.UTF-8")  # an English system, whatever this machine's locale
        cls.env.pop("VOXLOOM_COOKIES_FILE", None)
        for folder in ("home", "tmp"):
            (root / folder).mkdir()

    @classmethod
    def tearDownClass(cls):
        cls.site.close()
        cls.tmp.cleanup()

    def setUp(self):
        self.work = Path(tempfile.mkdtemp(dir=self.tmp.name))

    # A grab that transcribes starts a speech engine: minutes on a busy core. The limit is
    # there for a hang only.
    def voxl(self, *args, env=None, timeout=900, program=VOXL):
        return subprocess.run([str(program), *args], capture_output=True, text=True, encoding="utf-8",
                              env=env or self.env, cwd=self.work, timeout=timeout)

    def test_probe_and_list_a_feed_and_a_page(self):
        run = self.voxl("probe", self.site.url("feed.xml"), "--sleep", "0")
        self.assertEqual(run.returncode, 0, run.stderr)
        rows = [line.split("\t") for line in run.stdout.splitlines()]
        self.assertEqual([row[3] for row in rows], ["First talk", "Second talk", "Third talk"])
        # The links as a reader can use them, without the data yt-dlp smuggles into them.
        links = [self.site.url("a/talk.mp3"), self.site.url("b/talk.mp3"), self.site.url("c/other.mp3")]
        self.assertEqual([row[0] for row in rows], links)
        self.assertTrue(all(row[6] == "none" and row[7] == "none" for row in rows), rows)
        self.assertIn("voxl: 3 item(s) — 0 with subtitles (seconds each), 3 without (need ASR)", run.stderr)

        page = self.voxl("--json", "probe", self.site.url("clip.html"), "--sleep", "0")
        self.assertEqual(page.returncode, 0, page.stderr)
        document = json.loads(page.stdout)
        self.assertEqual(document["count"], 1)
        self.assertEqual(document["items"][0]["subtitles"], ["en"])
        self.assertTrue(document["items"][0]["has_text_subs"])

        listed = self.voxl("download", "--list", self.site.url("feed.xml"))
        self.assertEqual(listed.returncode, 0, listed.stderr)
        self.assertEqual([line.split("\t") for line in listed.stdout.splitlines()],
                         [[link, title] for link, title in zip(links, ["First talk", "Second talk", "Third talk"])])
        listed = self.voxl("--json", "download", "--list", self.site.url("feed.xml"))
        self.assertEqual([item.split("\t")[0] for item in json.loads(listed.stdout)["items"]], links)
        self.assertNotIn("smuggle", self.voxl("--json", "probe", self.site.url("feed.xml"), "--sleep", "0").stdout)
        self.assertFalse(any(self.work.iterdir()))  # list mode makes no folder

    def test_long_titles_and_titles_with_tabs_and_line_breaks(self):
        listed = self.voxl("download", "--list", self.site.url("odd.xml"))
        self.assertEqual(listed.returncode, 0, listed.stderr)
        rows = [line.split("\t") for line in listed.stdout.splitlines()]
        self.assertEqual([len(row) for row in rows], [2, 2], listed.stdout)
        self.assertEqual(rows[0][1], LONG_TITLE)
        self.assertEqual(rows[1][1].split(), ["Tab", "here", "and", "a", "line"])

        out = self.work / "out"
        run = self.voxl("download", "-o", str(out), self.site.url("odd.xml"), "--sleep", "0")
        self.assertEqual(run.returncode, 0, run.stderr)
        names = sorted(Path(p).name for p in run.stdout.splitlines())
        self.assertEqual(len(names), 2, run.stdout)
        self.assertTrue(all(Path(out / name).is_file() for name in names), names)
        self.assertIn("长" * 50 + ".mp3", names)
        self.assertTrue(all(len(name.encode()) <= 255 and name.isprintable() for name in names), names)

    def assert_shown(self, text):
        self.assertFalse(HIDDEN & set(text), ascii(text))

    def test_titles_lose_what_would_reorder_or_hide_in_names_and_lines(self):
        listed = self.voxl("download", "--list", self.site.url("hidden.xml"))
        probed = self.voxl("probe", self.site.url("hidden.xml"), "--sleep", "0")
        out = self.work / "out"
        downloaded = self.voxl("download", "-o", str(out), self.site.url("hidden.xml"), "--sleep", "0")
        grabbed = self.voxl("grab", self.site.url("hidden.html"), "-o", str(self.work / "grab"), "--sleep", "0",
                            "--no-asr")
        for run in (listed, probed, downloaded, grabbed):
            self.assertEqual(run.returncode, 0, run.stderr)
            self.assert_shown(run.stdout + run.stderr)
        self.assertIn("Talk evil", listed.stdout)
        names = [p.name for p in out.iterdir() if not p.name.startswith(".")]
        self.assertEqual(len(names), 1, names)
        self.assert_shown(names[0])
        self.assertTrue(names[0].startswith("Talk evil"), ascii(names[0]))
        self.assertEqual(downloaded.stdout.splitlines(), [str(out / names[0])])
        record = manifest_records(self.work / "grab" / "manifest.jsonl")[0]
        self.assertEqual(record["status"], "done", record)
        self.assert_shown(record["title"] + record["md"])
        self.assert_shown(Path(record["md"]).read_text(encoding="utf-8"))
        for path in (self.work / "grab").rglob("*"):
            self.assert_shown(path.name)

    def test_a_refusal_is_explained(self):
        run = self.voxl("probe", self.site.url("status/404/x.mp3"), "--sleep", "0")
        self.assertEqual(run.returncode, 1)
        self.assertIn("voxl: error: yt-dlp returned no metadata for these URLs", run.stderr)
        self.assertIn("voxl: this site refused this request (site_not_found).", run.stderr)

    def test_download_with_its_archive(self):
        out = self.work / "out"
        first = self.voxl("download", "-o", str(out), self.site.url("feed.xml"), "--sleep", "0")
        self.assertEqual(first.returncode, 0, first.stderr)
        paths = first.stdout.splitlines()
        self.assertEqual(sorted(Path(p).name for p in paths), ["First talk.mp3", "Second talk.mp3", "Third talk.mp3"])
        self.assertTrue(all(Path(p).is_file() for p in paths))
        archive = (out / ".voxl-download-archive.txt").read_text().splitlines()
        self.assertEqual(len(set(archive)), 3, archive)

        again = self.voxl("--json", "download", "-o", str(out), self.site.url("feed.xml"), "--sleep", "0")
        self.assertEqual(again.returncode, 0, again.stderr)
        self.assertEqual(json.loads(again.stdout), {"command": "download", "count": 0, "items": [],
                                                    "mode": "download", "success": True})

        # Two plain file links with the same file stem are two entries of one archive.
        shared = str(self.work / "shared-archive.txt")
        for folder, name in (("one", "a/talk.mp3"), ("two", "b/talk.mp3")):
            run = self.voxl("download", "--archive", shared, "-o", str(self.work / folder), self.site.url(name))
            self.assertEqual(run.returncode, 0, run.stderr)
            self.assertEqual(run.stdout.strip(), str(self.work / folder / "talk.mp3"))

    def shared_folder(self, name, mode, group):
        """A folder of root's in which uid 4343 may write too (it belongs to group 4444)."""
        if os.geteuid() != 0:
            raise AssertionError("planting files as another user needs root (CI runs the tests as root)")
        folder = self.work / name
        folder.mkdir()
        os.chown(folder, 0, group)
        os.chmod(folder, mode)
        return folder

    def test_a_refused_download_is_fetched_by_the_next_run(self):
        """Uid 4343 puts a FIFO, or a file of theirs, at the name the media is saved under in
        a 2775 folder: the run is refused and records nothing as fetched, so once the plant
        is gone the same command fetches the file. A run that went well leaves no folder of
        partial files behind."""
        link = self.site.url("a/talk.mp3")
        for plant in ("a FIFO", "a file of theirs"):
            with self.subTest(plant=plant):
                out = self.shared_folder("out " + plant, 0o2775, OTHER_GID)
                target = out / "talk.mp3"
                if plant == "a FIFO":
                    os.mkfifo(target)
                else:
                    target.write_bytes(b"theirs\n")
                    os.chmod(target, 0o666)
                os.chown(target, OTHER_UID, OTHER_GID)
                refused = self.voxl("download", link, "-o", str(out), "--sleep", "0")
                self.assertEqual(refused.returncode, 1, refused.stderr)
                self.assertIn("voxl: error: refusing %s: it " % target, refused.stderr)
                self.assertNotIn(link, (out / ".voxl-download-archive.txt").read_text()
                                 if (out / ".voxl-download-archive.txt").exists() else "")
                target.unlink()

                again = self.voxl("download", link, "-o", str(out), "--sleep", "0")
                self.assertEqual(again.returncode, 0, again.stderr)
                self.assertIn("voxl: done, 1 item(s)", again.stderr)
                self.assertEqual(again.stdout.splitlines(), [str(target)])
                info = target.lstat()
                self.assertTrue(stat.S_ISREG(info.st_mode) and info.st_uid == 0 and info.st_size > 1000, info)
                self.assertEqual((out / ".voxl-download-archive.txt").read_text().splitlines(), ["generic " + link])
                self.assertEqual(sorted(p.name for p in out.iterdir()), [".voxl-download-archive.txt", "talk.mp3"])

    def test_grab_refuses_a_manifest_with_other_names(self):
        """Where hard links are not protected, uid 4343 can give a file of root's (here a grab
        line with a private link and title, mode 0600) the manifest's name in a shared folder:
        grab refuses it by name, and republishes none of it."""
        for mode, group in ((0o777, 0), (0o2775, OTHER_GID)):
            with self.subTest(folder=oct(mode)):
                private = self.work / ("private %o.jsonl" % mode)
                private.write_text(json.dumps({"url": "http://intranet.invalid/board-minutes", "id": "m",
                                               "title": "Board minutes", "status": "done",
                                               "md": "/root/minutes.md"}) + "\n")
                os.chmod(private, 0o600)
                before = private.read_bytes()
                out = self.shared_folder("grab %o" % mode, mode, group)
                os.link(private, out / "manifest.jsonl")
                run = self.voxl("-y", "grab", self.site.url("a/talk.mp3"), "-o", str(out), "--sleep", "0", "--no-subs")
                self.assertEqual(run.returncode, 1, run.stderr)
                self.assertIn("voxl: error: refusing %s: it has other names (2 links)" % (out / "manifest.jsonl"),
                              run.stderr)
                self.assertNotIn("minutes", run.stdout + run.stderr)
                for entry in out.rglob("*"):
                    if entry.is_file() and not entry.samefile(private):
                        self.assertNotIn(b"minutes", entry.read_bytes(), entry)
                self.assertEqual((private.read_bytes(), stat.S_IMODE(private.stat().st_mode)), (before, 0o600))

    def voxl_with_recording_ytdlp(self, real=True):
        """A copy of voxl beside an engine folder of its own, whose yt-dlp writes its arguments,
        one a line, to ARGS and then runs the build's yt-dlp; with real False, a yt-dlp that
        cannot be started."""
        program = self.work / "program"
        engine = program / "engine"
        engine.mkdir(parents=True)
        shutil.copy(VOXL, program / "voxl")
        (engine / "engine_server.py").write_text("")  # what marks the folder beside a program as its engine
        ytdlp = engine / "yt-dlp"
        if real:
            ytdlp.write_text('#!/bin/sh\nprintf "%%s\\n" "$@" > "%s"\nexec "%s" "$@"\n'
                             % (self.work / "ARGS", BUILD_DIR / "engine" / "yt-dlp"))
            ytdlp.chmod(0o755)
        else:
            ytdlp.write_text("not a program\n")
            ytdlp.chmod(0o644)
        return program / "voxl"

    def test_audio_format_names_ffmpeg_only_when_yt_dlp_cannot_find_it(self):
        voxl = self.voxl_with_recording_ytdlp()
        models_ffmpeg = self.work / "models" / "bin" / "ffmpeg"
        cases = [("only on PATH", None), ("in the models folder", models_ffmpeg)]
        for name, ffmpeg in cases:
            with self.subTest(name):
                if ffmpeg:
                    ffmpeg.parent.mkdir(parents=True)
                    ffmpeg.symlink_to(shutil.which("ffmpeg"))
                env = dict(self.env, VOXLOOM_MODELS_ROOT=str(self.work / "models"))
                out = self.work / ("out-" + name.replace(" ", "-"))
                run = self.voxl("download", "-o", str(out), "--audio-format", "mp3", "--sleep", "0",
                                self.site.url("c/other.mp3"), env=env, program=voxl)
                self.assertEqual(run.returncode, 0, run.stderr)
                self.assertEqual(run.stdout.splitlines(), [str(out / "other.mp3")])
                args = (self.work / "ARGS").read_text().splitlines()
                location = args[args.index("--ffmpeg-location") + 1] if "--ffmpeg-location" in args else None
                self.assertEqual(location, str(ffmpeg) if ffmpeg else None, args)

    def test_a_yt_dlp_that_cannot_start_is_named_by_its_name(self):
        voxl = self.voxl_with_recording_ytdlp(real=False)
        run = self.voxl("download", "-o", str(self.work / "out"), self.site.url("a/talk.mp3"), program=voxl)
        self.assertEqual(run.returncode, 1)
        last = run.stderr.splitlines()[-1]
        self.assertTrue(last.startswith("voxl: error: failed to start yt-dlp: Permission denied"), last)
        self.assertNotIn(str(voxl.parent), last)

    def test_two_entries_of_one_title_are_pointed_out(self):
        # yt-dlp saves the first, reports its path again for the second and records both in
        # the archive: without a word the second entry would be lost for good.
        out = self.work / "twins"
        run = self.voxl("download", "-o", str(out), self.site.url("twins.xml"), "--sleep", "0")
        self.assertEqual(run.returncode, 0, run.stderr)
        path = str(out / "Same talk.mp3")
        self.assertEqual(run.stdout.splitlines(), [path, path])
        self.assertIn("voxl: warning: two entries share the file name " + path +
                      ": only the first was kept (fetch them into separate folders)", run.stderr)

    def test_a_link_is_never_an_option(self):
        # yt-dlp would read "-o<template>" before its end of options as its output template.
        evil = self.work / "evil"
        for command in ("download", "probe", "grab"):
            run = self.voxl(command, "-o" + str(evil) + "%(id)s", "--sleep", "0", "--output", str(self.work / "out"))
            self.assertNotEqual(run.returncode, 0, command)
        self.assertFalse(any(p.name.startswith("evil") for p in self.work.iterdir()), list(self.work.iterdir()))

    def check_grab_folder(self, out, run, names):
        records = manifest_records(out / "manifest.jsonl")
        self.assertEqual([r["title"] for r in records], names)
        self.assertEqual([r["status"] for r in records], ["done"] * len(names), records)
        self.assertEqual(run.stdout.splitlines(), [r["md"] for r in records])
        index = (out / "_index.md").read_text(encoding="utf-8")
        for record in records:
            self.assertEqual(list(record), ["url", "id", "title", "channel", "site", "duration", "published_at",
                                            "status", "subs_source", "md", "srt", "attempts", "error_code", "error",
                                            "updated_at"])
            self.assertIn("[%s](<%s>)" % (Path(record["md"]).name, Path(record["md"]).name), index)
        return records

    def test_grab_a_feed_then_every_item_is_cached(self):
        out = self.work / "corpus"
        # Asked for Chinese, as the default is: the engine hears English, and the Markdown says so.
        run = self.voxl("grab", self.site.url("feed.xml"), "-o", str(out), "--sleep", "0", "--language", "zh")
        self.assertEqual(run.returncode, 0, run.stderr)
        # A plain file's title is its file stem; the second "talk" of another link takes its id.
        records = self.check_grab_folder(out, run, ["talk", "talk", "other"])
        self.assertEqual([Path(r["md"]).name for r in records], ["talk.md", "talk [t2].md", "other.md"])
        spoken = [TALKS["a/talk.mp3"], TALKS["b/talk.mp3"], TALKS["c/other.mp3"]]
        for record, text in zip(records, spoken):
            self.assertEqual(record["subs_source"], "asr")
            self.assertEqual(record["attempts"], 1)
            markdown = Path(record["md"]).read_text(encoding="utf-8")
            self.assertIn('subs_source: "asr"\nmodel: "x_asr_zh_en"\n', markdown)
            self.assertIn('\nlanguage: "en"\n', markdown)
            body = markdown.split("\n## [00:0", 1)[1].split("\n\n", 1)[1]
            self.assertLess(word_error_rate(text, body), 0.35, body)
            self.assertTrue(Path(record["srt"]).is_file())
        # The index speaks the system's language.
        self.assertIn("Entries: 3 (subtitles 0 / ASR 3 / failed 0 / skipped 0)", (out / "_index.md").read_text(encoding="utf-8"))

        again = self.voxl("grab", self.site.url("feed.xml"), "-o", str(out), "--sleep", "0", "--language", "en")
        self.assertEqual(again.returncode, 0, again.stderr)
        self.assertIn("voxl: done 0 / cached 3 / skipped 0 / failed 0", again.stderr)
        self.assertNotIn("(attempt", again.stderr)
        self.assertEqual(again.stdout, run.stdout)

    def test_grab_takes_the_page_subtitles(self):
        out = self.work / "subs"
        run = self.voxl("--json", "grab", self.site.url("clip.html"), "-o", str(out), "--sleep", "0", "--with-txt")
        self.assertEqual(run.returncode, 0, run.stderr)
        lines = run.stdout.splitlines()
        summary = json.loads(lines[-1])
        self.assertEqual([summary[k] for k in ("done", "cached", "failed", "skipped", "success")], [1, 0, 0, 0, True])
        record = manifest_records(out / "manifest.jsonl")[0]
        self.assertEqual(record["subs_source"], "cc")
        self.assertEqual(lines[0], record["md"])
        markdown = Path(record["md"]).read_text(encoding="utf-8")
        # The text is in the track's language, not the run's recognition default (zh).
        self.assertIn('\nlanguage: "en"\n', markdown)
        self.assertIn("## [00:00] hello world, a < b this\n\nhello world, a < b this & that\n", markdown)
        self.assertEqual(Path(record["md"]).with_suffix(".txt").read_text(encoding="utf-8"),
                         "hello world, a < b\nthis & that")
        self.assertFalse((out / "_raw" / record["id"] / "asr").exists())

    def test_grab_with_subtitles_needs_no_ffmpeg(self):
        # No ffmpeg anywhere: subtitles are read without it, and nothing warns about it.
        no_tools = self.work / "no-tools"
        no_tools.mkdir()
        env = dict(self.env, PATH=str(no_tools))
        run = self.voxl("grab", self.site.url("clip.html"), "-o", str(self.work / "subs"), "--sleep", "0",
                        "--no-asr", env=env)
        self.assertEqual(run.returncode, 0, run.stderr)
        self.assertEqual(manifest_records(self.work / "subs" / "manifest.jsonl")[0]["subs_source"], "cc")
        self.assertNotIn("voxl: warning: ffmpeg", run.stderr)

    def test_grab_failures_are_recorded_and_rate_limits_retried(self):
        out = self.work / "bad"
        run = self.voxl("grab", self.site.url("bad.xml"), "-o", str(out), "--sleep", "0", "--language", "en",
                        "--retries", "1", "--retry-sleep", "0")
        self.assertEqual(run.returncode, 1, run.stderr)
        records = {r["url"].split("#")[0].rsplit("/", 1)[1]: r for r in manifest_records(out / "manifest.jsonl")}
        self.assertEqual(records["other.mp3"]["status"], "done")
        gone, busy = records["gone.mp3"], records["busy.mp3"]
        self.assertEqual((gone["status"], gone["error_code"], gone["attempts"]), ("failed", "site_not_found", 1))
        self.assertEqual((busy["status"], busy["error_code"], busy["attempts"]), ("failed", "site_rate_limited", 2))
        self.assertTrue(busy["error"] and "\n" not in busy["error"], busy["error"])
        self.assertIn("voxl: rate limited / blocked (site_rate_limited); waiting 0s before retry", run.stderr)
        self.assertIn("voxl: giving up after 2 attempt(s)", run.stderr)
        self.assertIn("voxl: FAILED [site_not_found] Gone — ", run.stderr)
        self.assertIn("voxl: done 1 / cached 0 / skipped 0 / failed 2", run.stderr)

    def test_grab_holds_no_more_files_as_items_finish(self):
        # A run under a small limit of open files: every save of the manifest once kept one
        # more open, and the ninth item of ten failed with "Too many open files".
        out = self.work / "ten"
        manifest = str(out / "manifest.jsonl")

        def small_limit():
            resource.setrlimit(resource.RLIMIT_NOFILE, (24, 24))

        grab = subprocess.Popen([str(VOXL), "grab", self.site.url("ten.xml"), "-o", str(out), "--sleep", "0",
                                 "--no-asr"], stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True,
                                encoding="utf-8", env=self.env, cwd=self.work, preexec_fn=small_limit)
        held = {}  # items done -> the fewest manifest files seen open while that many were done
        fd_folder = Path("/proc/%d/fd" % grab.pid)
        deadline = time.monotonic() + 600
        while grab.poll() is None and time.monotonic() < deadline:
            try:
                done = sum(r["status"] == "done" for r in manifest_records(manifest))
                targets = [os.readlink(fd) for fd in fd_folder.iterdir()]
            except (OSError, ValueError):
                continue  # the manifest is being replaced, or a descriptor closed as it was read
            open_manifests = sum(t.startswith(manifest) and not t.startswith(manifest + ".lock") for t in targets)
            held[done] = min(held.get(done, open_manifests), open_manifests)
            time.sleep(0.05)
        stdout, stderr = grab.communicate(timeout=60)
        self.assertEqual(grab.returncode, 0, stderr)
        records = manifest_records(manifest)
        self.assertEqual([r["status"] for r in records], ["done"] * 10, stderr)
        self.assertEqual(len(stdout.splitlines()), 10)
        # Once the last item is done the run closes its manifest before it ends, so only the
        # counts seen while items remained tell whether saves pile up open files.
        seen = [held[done] for done in sorted(held) if 0 < done < len(records)]
        self.assertGreaterEqual(len(seen), 3, held)
        self.assertLessEqual(max(seen), seen[0], held)

    def processes_with(self, marker):
        """Processes whose environment holds `marker`."""
        found = []
        for entry in Path("/proc").iterdir():
            if not entry.name.isdigit():
                continue
            try:
                if marker.encode() in (entry / "environ").read_bytes():
                    found.append((entry.name, (entry / "cmdline").read_bytes().replace(b"\0", b" ")[:200]))
            except OSError:
                pass
        return found

    def test_kill_mid_grab_then_a_rerun_finishes_the_rest(self):
        out = self.work / "killed"
        marker = "VOXL_ONLINE_TEST_MARKER=%s" % out
        env = dict(self.env, VOXL_ONLINE_TEST_MARKER=str(out))
        args = [str(VOXL), "grab", self.site.url("slow.xml"), "-o", str(out), "--sleep", "0", "--language", "en"]
        self.site.gate.clear()
        grab = subprocess.Popen(args, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, env=env, cwd=self.work)
        try:
            # Two items transcribed first, by an engine started for the run: on a busy machine
            # that can take many minutes. The loop ends at once should the grab end.
            deadline = time.monotonic() + 1200
            while time.monotonic() < deadline:
                if (out / "manifest.jsonl").exists() and len(manifest_records(out / "manifest.jsonl")) == 2 and \
                        "/slow/c/other.mp3" in self.site.requests:
                    break
                self.assertIsNone(grab.poll(), "grab ended before the slow entry")
                time.sleep(0.2)
            else:
                self.fail("the grab never reached the slow entry")

            second = self.voxl("grab", self.site.url("slow.xml"), "-o", str(out), "--sleep", "0")
            self.assertEqual(second.returncode, 1)
            self.assertIn("voxl: error: another voxl grab is already working on %s" % out, second.stderr)
            self.assertTrue(self.processes_with(marker)[1:], "yt-dlp should be waiting on the slow route")
        finally:
            grab.send_signal(signal.SIGKILL)
            grab.wait()
        # The killed grab's yt-dlp children go with it.
        wait_until(lambda: not self.processes_with(marker), timeout=120)
        self.assertEqual(self.processes_with(marker), [])

        before = manifest_records(out / "manifest.jsonl")
        self.assertEqual([(r["title"], r["status"]) for r in before], [("talk", "done"), ("talk", "done")])
        done_files = {r["md"]: os.stat(r["md"]).st_mtime_ns for r in before}

        self.site.gate.set()
        rerun = self.voxl("grab", self.site.url("slow.xml"), "-o", str(out), "--sleep", "0", "--language", "en")
        self.assertEqual(rerun.returncode, 0, rerun.stderr)
        self.assertIn("voxl: done 2 / cached 2 / skipped 0 / failed 0", rerun.stderr)
        self.check_grab_folder(out, rerun, ["talk", "talk", "other", "last"])
        self.assertEqual({md: os.stat(md).st_mtime_ns for md in done_files}, done_files)


if __name__ == "__main__":
    unittest.main()
