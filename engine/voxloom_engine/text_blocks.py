"""A transcript cut into blocks for the cloud service, and put together again.

The text is read as segments: one per non-blank line (a very long line is cut at sentence
ends into several). A segment keeps its leading stamp ("[01:02]" or "[1:02:03]") and the
white space and line breaks after it locally; only its body goes to the service, one body
per line. Blocks are runs of segments of at most BLOCK_CHARS characters of body. Joining
every segment's prefix, body and tail gives the text back exactly.
"""

import re

BLOCK_CHARS = 1800
BLOCK_LINES = 60
LONG_LINE_CHARS = 1200

_STAMP = re.compile(r"[ \t]*\[\d+:\d{2}(?::\d{2})?\][ \t]?")
_LINE = re.compile(r"[^\n]*\n|[^\n]+")
# A cut after sentence-ending punctuation (and its closing quotes), before the next sentence.
_SENTENCE_END = re.compile(r"[.!?…][\"'”’」』)]?\s+|[。！？][”’」』)]?\s*")


class Segment:
    __slots__ = ("prefix", "body", "tail")

    def __init__(self, prefix, body, tail):
        self.prefix = prefix  # leading blanks and the stamp, kept here
        self.body = body      # what the service sees, one line
        self.tail = tail      # trailing blanks, line break and blank lines after it

    def joined(self, body=None):
        return self.prefix + (self.body if body is None else body) + self.tail


class Block:
    __slots__ = ("index", "segments", "lead")

    def __init__(self, index, segments, lead=""):
        self.index = index
        self.segments = segments
        self.lead = lead      # text before the first segment of the whole document

    def request_text(self):
        return "\n".join(segment.body for segment in self.segments)

    def source_text(self):
        return self.lead + "".join(segment.joined() for segment in self.segments)

    def with_bodies(self, bodies):
        return self.lead + "".join(s.joined(b) for s, b in zip(self.segments, bodies))

    def chars(self):
        return sum(len(segment.body) for segment in self.segments)


def _cut_long(body):
    """A long body as (piece, white space after it) pairs at sentence ends."""
    pieces = []
    start = 0
    for match in _SENTENCE_END.finditer(body):
        cut = match.start() + len(match.group(0).rstrip())
        if cut - start >= LONG_LINE_CHARS // 2 and match.end() < len(body):
            pieces.append((body[start:cut], body[cut:match.end()]))
            start = match.end()
    if start < len(body):
        pieces.append((body[start:], ""))
    # A piece without sentence ends stays whole: cutting inside a sentence would hurt more.
    return pieces or [(body, "")]


def segments_of(text):
    """(lead, segments): the text as segments, the lead being what comes before the first."""
    lead = ""
    segments = []
    for match in _LINE.finditer(text):
        line = match.group(0)
        ending = "\n" if line.endswith("\n") else ""
        content = line[:-1] if ending else line
        stripped = content.rstrip()
        trailing = content[len(stripped):] + ending
        stamp = _STAMP.match(stripped)
        prefix = stamp.group(0) if stamp else stripped[:len(stripped) - len(stripped.lstrip())]
        body = stripped[len(prefix):]
        if not body.strip():
            if segments:
                segments[-1].tail += line
            else:
                lead += line
            continue
        if len(body) > LONG_LINE_CHARS:
            pieces = _cut_long(body)
            for i, (piece, gap) in enumerate(pieces):
                last = i == len(pieces) - 1
                segments.append(Segment(prefix if i == 0 else "", piece, trailing if last else gap))
        else:
            segments.append(Segment(prefix, body, trailing))
    return lead, segments


def blocks_of(text, block_chars=BLOCK_CHARS, block_lines=BLOCK_LINES):
    lead, segments = segments_of(text)
    blocks = []
    current = []
    size = 0
    for segment in segments:
        if current and (size + len(segment.body) > block_chars or len(current) >= block_lines):
            blocks.append(Block(len(blocks), current))
            current, size = [], 0
        current.append(segment)
        size += len(segment.body)
    if current:
        blocks.append(Block(len(blocks), current))
    if blocks:
        blocks[0].lead = lead
    return blocks, (lead if not blocks else "")


def answer_lines(answer):
    """The non-blank lines of a service answer, without stamps it may have copied."""
    lines = []
    for line in answer.replace("\r\n", "\n").split("\n"):
        line = line.strip()
        if not line:
            continue
        stamp = _STAMP.match(line)
        if stamp:
            line = line[stamp.end():].strip()
        lines.append(line)
    return lines
