"""What the soak run's user works on: speech clips spoken by flite under real-world file
names, images and a scanned PDF for OCR, each round copied under new names so that every
file opened is a new one."""

import shutil
import subprocess
from pathlib import Path

from tests.engine import ocr_fixtures

SPEECH = [
    ("rms", "Good morning everyone. Sales grew by twelve percent. We will meet again next week."),
    ("slt", "The weather was cold and the wind was strong. We walked along the river until the sun went down."),
    ("awb", "Please send me the report before the meeting on Monday. The children played in the garden after school."),
    ("kal", "My brother works at a large hospital in the city. Plant the beans near the fence today."),
]
# Names as people's files have them: long, with spaces and punctuation, in Chinese.
AUDIO_NAMES = [
    "Quarterly review - meeting notes with the whole product team, March (final recording, do not delete) {n}.wav",
    "会议记录 第{n}次 产品讨论.wav",
    "interview with Dr. O'Neil & Ms. Chen #{n}.mp3",
    "voice memo {n}.ogg",
    "客户回访 录音 {n} – 王经理.wav",
    "a{n}.wav",
]
IMAGE_NAMES = ["白板 照片 whiteboard photo {n}.png", "scanned letter from the landlord, page set {n}.pdf"]
TWO_VOICES = "two voices talking about the garden {n}.wav"


def _run(command):
    subprocess.run(command, check=True, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)


class Material:
    def __init__(self, folder):
        self.folder = Path(folder)
        self.source = self.folder / "source"
        self.source.mkdir(parents=True, exist_ok=True)
        self.clips = []
        for i, (voice, text) in enumerate(SPEECH):
            raw = self.source / ("raw-%d.wav" % i)
            clip = self.source / ("clip-%d.wav" % i)
            _run(["flite", "-voice", voice, "-t", text, "-o", str(raw)])
            _run(["sox", str(raw), "-r", "16000", "-c", "1", "-b", "16", str(clip), "pad", "0", "0.5"])
            self.clips.append(clip)
        # Two voices one after the other: something for the speaker labels to find.
        self.conversation = self.source / "conversation.wav"
        _run(["sox", str(self.clips[0]), str(self.clips[1]), str(self.conversation)])
        self.image = ocr_fixtures.line_image(self.source / "line.png", ocr_fixtures.ENGLISH_LINE)
        self.pdf = ocr_fixtures.scanned_pdf(self.source / "scan.pdf", pages=2)
        self.made = 0

    def _copy(self, source, name):
        target = self.folder / "files" / name
        target.parent.mkdir(exist_ok=True)
        if target.suffix in (".mp3", ".ogg"):
            _run(["ffmpeg", "-nostdin", "-loglevel", "error", "-y", "-i", str(source), str(target)])
        else:
            shutil.copy(source, target)
        return target

    def audio_round(self, count, rng):
        """`count` new audio files, one of them a conversation of two voices."""
        files = []
        for k in range(count):
            self.made += 1
            if k == 0:
                files.append(self._copy(self.conversation, TWO_VOICES.format(n=self.made)))
                continue
            name = rng.choice(AUDIO_NAMES).format(n=self.made)
            files.append(self._copy(rng.choice(self.clips), name))
        return files

    def ocr_round(self):
        """A new image and a new scanned PDF."""
        self.made += 1
        return [self._copy(self.image, IMAGE_NAMES[0].format(n=self.made)),
                self._copy(self.pdf, IMAGE_NAMES[1].format(n=self.made))]
