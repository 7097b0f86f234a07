#!/usr/bin/python3
"""What `voxl grab` costs on top of transcribing the same files.

    /usr/bin/python3 bench/voxl_grab_bench.py [--build build] [--items 20] [--runs 3] [--serve]

It speaks --items short clips with flite (MP3, 2 to 4 s each), serves them from a loopback
media site with an RSS feed of one <enclosure> per clip, and times, in turn, --runs times each:
  grab        `voxl -q grab FEED -o FRESH_FOLDER --sleep 0 --language en`: listing, one
              subtitle run and one audio fetch of yt-dlp per item, recognition in one engine,
              SRT, Markdown, manifest and index
  no-subs     the same with --no-subs (no subtitle run: one yt-dlp run per item)
  transcribe  `voxl -q transcribe FOLDER_OF_THE_SAME_MP3 -o OUT -f srt -f json --language en`
and reports the medians and grab's extra time over transcribe as a share of transcribe's,
with the share the per-item yt-dlp runs take (measured by running them alone, as grab does).
With --serve it only prepares the site and prints the commands, then serves until Ctrl+C, so
an outside timer can run them. Not a test: nothing here passes or fails.
"""

import argparse
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time
from pathlib import Path

REPO_ROOT = Path(__file__).resolve().parents[1]
sys.path.insert(0, str(REPO_ROOT))

from tests.fixtures import media_site  # noqa: E402

SENTENCES = [
    "The weather today is sunny with a light wind.",
    "Please bring the documents to the meeting.",
    "I will send the report tomorrow afternoon.",
    "The new office has large windows.",
    "We walked along the river after lunch.",
]


def timed(command, env, cwd):
    began = time.perf_counter()
    done = subprocess.run(command, env=env, cwd=cwd, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                          stderr=subprocess.PIPE, text=True)
    elapsed = time.perf_counter() - began
    if done.returncode != 0:
        sys.exit("%s failed (%d):\n%s" % (" ".join(command), done.returncode, done.stderr[-3000:]))
    return elapsed


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", default=str(REPO_ROOT / "build"))
    parser.add_argument("--items", type=int, default=20)
    parser.add_argument("--runs", type=int, default=3)
    parser.add_argument("--serve", action="store_true")
    options = parser.parse_args()
    voxl = str(Path(options.build).resolve() / "voxl")

    work = Path(tempfile.mkdtemp(prefix="voxl_grab_bench_"))
    site_root = work / "site"
    files = work / "files"
    files.mkdir()
    for i in range(options.items):
        name = "item%02d.mp3" % i
        media_site.speak_mp3(SENTENCES[i % len(SENTENCES)], site_root / name)
        shutil.copy(site_root / name, files / name)
    site = media_site.MediaSite(site_root)
    media_site.write_feed(site_root / "feed.xml", "Bench", [
        ("Item %02d" % i, site.url("item%02d.mp3" % i), "g%02d" % i) for i in range(options.items)])
    env = dict(os.environ, VOXLOOM_MODELS_ROOT=str(work / "models"), VOXLOOM_CONFIG_DIR=str(work / "config"))
    # The models are laid out once, outside the timing.
    timed([voxl, "-q", "-y", "transcribe", str(files / "item00.mp3"), "-o", str(work / "warm")], env, work)

    grab = [voxl, "-q", "grab", site.url("feed.xml"), "-o", str(work / "corpus"), "--sleep", "0", "--language", "en"]
    no_subs = grab + ["--no-subs"]
    transcribe = [voxl, "-q", "transcribe", str(files), "-o", str(work / "out"), "-f", "srt", "-f", "json",
                  "--language", "en"]
    if options.serve:
        print("export VOXLOOM_MODELS_ROOT=%s VOXLOOM_CONFIG_DIR=%s" % (env["VOXLOOM_MODELS_ROOT"],
                                                                       env["VOXLOOM_CONFIG_DIR"]))
        print("grab:       sh -c 'rm -rf %s && exec %s'" % (work / "corpus", " ".join(grab)))
        print("transcribe: %s" % " ".join(transcribe))
        try:
            while True:
                time.sleep(3600)
        except KeyboardInterrupt:
            pass
        site.close()
        return

    # yt-dlp alone as grab runs it per item: audio fetch (and the subtitle run), sequentially.
    def ytdlp_alone():
        fetched = work / "fetched"
        shutil.rmtree(fetched, ignore_errors=True)
        began = time.perf_counter()
        for i in range(options.items):
            url = site.url("item%02d.mp3" % i)
            subprocess.run([str(Path(options.build) / "engine" / "yt-dlp"), "--no-update", "-f", "bestaudio/best", "-o",
                            str(fetched / str(i) / "%(title)s.%(ext)s"), "--print", "after_move:filepath", "--", url],
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True)
        return time.perf_counter() - began

    results = {"grab": [], "no-subs": [], "transcribe": [], "yt-dlp fetches": []}
    for _ in range(options.runs):
        shutil.rmtree(work / "corpus", ignore_errors=True)
        results["grab"].append(timed(grab, env, work))
        shutil.rmtree(work / "corpus", ignore_errors=True)
        results["no-subs"].append(timed(no_subs, env, work))
        results["transcribe"].append(timed(transcribe, env, work))
        results["yt-dlp fetches"].append(ytdlp_alone())
    site.close()

    medians = {name: statistics.median(values) for name, values in results.items()}
    print("%d items, %d runs each (median seconds)" % (options.items, options.runs))
    for name, value in medians.items():
        print("  %-15s %7.2f  (%s)" % (name, value, ", ".join("%.2f" % v for v in results[name])))
    base = medians["transcribe"]
    for name in ("grab", "no-subs"):
        extra = medians[name] - base
        print("  %-8s on top of transcribe: %+.2f s = %+.1f %%" % (name, extra, 100 * extra / base))
    own = medians["no-subs"] - base - medians["yt-dlp fetches"]
    print("  no-subs minus transcribe minus the yt-dlp fetches alone (listing, manifest, Markdown, index): "
          "%+.2f s = %+.1f %%" % (own, 100 * own / base))
    shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
