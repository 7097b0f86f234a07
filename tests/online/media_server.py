"""Media for the link import tests, made with flite and ffmpeg, served by the test media site
on the test network namespace's address (see in_netns.py).

Routes: every file of the media folder; /feed.xml (two episodes); /mixed.xml (a picture
without sound, then an episode with speech); /partial.xml (an mp3 episode, then one whose
file is missing); /status/CODE answers that
HTTP status; /slow/NAME serves NAME after a pause (a download that is still running when
the test looks); /trickle/NAME serves it a few bytes at a time until the test opens the
site's gate (a download still under way however long the test takes)."""

import shutil
import subprocess
from pathlib import Path

from tests.engine import support
from tests.fixtures.media_site import MediaSite
from tests.online.in_netns import ADDRESS

SPOKEN = ["Please remember to bring the documents to the meeting on Monday morning."]
SLOW_PAUSE_S = 4.0


def _run(args):
    subprocess.run(args, check=True, capture_output=True)


def make_media(folder):
    """The media folder: talk.m4a and talk.mp3 (speech), talk.mp4 (speech and a picture), silent.mp4 (a
    picture only), page.html (a <video> with a subtitle <track>), talk.vtt, feed.xml (an
    RSS feed of two episodes)."""
    folder = Path(folder)
    folder.mkdir(parents=True, exist_ok=True)
    speech = support.speech_clip("online_talk", SPOKEN)
    _run(["ffmpeg", "-y", "-loglevel", "error", "-i", str(speech), "-c:a", "aac", "-b:a", "64k", str(folder / "talk.m4a")])
    _run(["ffmpeg", "-y", "-loglevel", "error", "-i", str(speech), "-c:a", "libmp3lame", "-b:a", "64k",
          str(folder / "talk.mp3")])
    _run(["ffmpeg", "-y", "-loglevel", "error", "-f", "lavfi", "-i", "color=c=blue:s=160x120:r=10", "-i", str(speech),
          "-shortest", "-c:v", "libx264", "-pix_fmt", "yuv420p", "-c:a", "aac", str(folder / "talk.mp4")])
    _run(["ffmpeg", "-y", "-loglevel", "error", "-f", "lavfi", "-i", "color=c=red:s=160x120:r=10:d=2",
          "-c:v", "libx264", "-pix_fmt", "yuv420p", str(folder / "silent.mp4")])
    shutil.copy(folder / "talk.m4a", folder / "episode-one.m4a")
    shutil.copy(folder / "talk.m4a", folder / "episode-two.m4a")
    (folder / "talk.vtt").write_text("WEBVTT\n\n00:00.000 --> 00:03.000\n" + SPOKEN[0] + "\n", encoding="utf-8")
    (folder / "page.html").write_text(
        "<!doctype html><html><head><title>Monday meeting</title></head><body>"
        "<video src=\"talk.mp4\" controls><track kind=\"subtitles\" srclang=\"en\" src=\"talk.vtt\"></video>"
        "</body></html>", encoding="utf-8")
    return folder


def feed_of(episodes):
    """An RSS feed of (title, guid, file, media type) items, as a function of the base address."""
    def feed(base):
        items = "".join(
            "<item><title>%s</title><guid>%s</guid><enclosure url=\"%s/%s\" type=\"%s\" length=\"1\"/></item>"
            % (title, guid, base, name, kind) for title, guid, name, kind in episodes)
        return ("<?xml version=\"1.0\"?><rss version=\"2.0\"><channel><title>Test feed</title>"
                "<link>%s/</link><description>x</description>%s</channel></rss>" % (base, items))
    return feed


feed_xml = feed_of([("Episode one", "one", "episode-one.m4a", "audio/mp4"),
                    ("Episode two", "two", "episode-two.m4a", "audio/mp4")])
mixed_xml = feed_of([("Silent picture", "silent", "silent.mp4", "video/mp4"),
                     ("Episode one", "one", "episode-one.m4a", "audio/mp4")])
partial_xml = feed_of([("Good episode", "good", "talk.mp3", "audio/mpeg"),
                       ("Missing episode", "missing", "status/404", "audio/mpeg")])


class MediaServer(MediaSite):
    """The media site on ADDRESS and a free port; `url(name)` is a link to one of its routes.
    /slow/NAME answers after SLOW_PAUSE_S."""

    def __init__(self, folder):
        super().__init__(folder, host=ADDRESS, slow_wait_s=SLOW_PAUSE_S,
                         generated={"/feed.xml": ("application/rss+xml", feed_xml),
                                    "/mixed.xml": ("application/rss+xml", mixed_xml),
                                    "/partial.xml": ("application/rss+xml", partial_xml)})

    def stop(self):
        self.close()
