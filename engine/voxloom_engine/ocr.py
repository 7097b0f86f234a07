"""Text recognition of images and PDF pages with Debian's tesseract and poppler.

Every outside tool is a program started with an argument array (never a shell):
tesseract for recognition (TSV output: word boxes and confidences), pdfinfo for the
page count and page size, pdftotext for a page's text layer, pdftoppm to render a
page. PIL checks and normalises images before tesseract sees them.
"""

import os
import re
import shutil
import subprocess
import unicodedata

# What the recognition of one page may take, in seconds, and how large a page may be.
PAGE_TIMEOUT_S = float(os.environ.get("VOXLOOM_OCR_PAGE_TIMEOUT") or 180)
MAX_SIDE_PX = 8000              # longer sides are scaled down before recognition
MAX_SOURCE_PIXELS = 400_000_000  # larger images are refused (decompression bombs)
MAX_PDF_PAGES = 5000
RENDER_DPI = 200
TEXT_LAYER_MIN_CHARS = 30

DEFAULT_LANGS = "chi_sim+eng"
VERTICAL_LANGS = "chi_sim_vert"
# Model keys the console names; they all mean the default language set here.
MODEL_KEYS = {"v6small": DEFAULT_LANGS, "v6medium": DEFAULT_LANGS, "v5mobile": DEFAULT_LANGS}

IMAGE_EXTENSIONS = frozenset([".png", ".jpg", ".jpeg", ".webp", ".bmp", ".tif", ".tiff", ".gif"])
PDF_EXTENSIONS = frozenset([".pdf"])

_CJK = re.compile("[\u2e80-\u9fff\u3000-\u303f\uf900-\ufaff\uff00-\uffef]")


class OcrError(Exception):
    """A failure of one input or page; the message names what failed and why."""


class DepsMissing(Exception):
    """A program or module OCR needs is not installed."""


# ---------------------------------------------------------------- dependencies

def missing_programs(need_pdf):
    names = ["tesseract"] + (["pdfinfo", "pdftotext", "pdftoppm"] if need_pdf else [])
    return [n for n in names if shutil.which(n) is None]


def installed_languages():
    out = _run(["tesseract", "--list-langs"], timeout=30).stdout.decode("utf-8", "replace")
    return {line.strip() for line in out.splitlines()[1:] if line.strip()}


def resolve_languages(model, vertical):
    """The tesseract language list for a model key (or a list such as "eng+chi_sim")."""
    if vertical:
        return VERTICAL_LANGS
    if not model:
        return DEFAULT_LANGS
    return MODEL_KEYS.get(model, model)


# ---------------------------------------------------------------- input types

_MAGIC = (
    (b"\x89PNG\r\n\x1a\n", "image"),
    (b"\xff\xd8\xff", "image"),
    (b"GIF87a", "image"),
    (b"GIF89a", "image"),
    (b"BM", "image"),
    (b"II*\x00", "image"),
    (b"MM\x00*", "image"),
    (b"%PDF-", "pdf"),
)


def sniff_kind(path):
    """"image", "pdf" or None, from the file's first bytes (never from its name)."""
    with open(path, "rb") as handle:
        head = handle.read(16)
    if head[:4] == b"RIFF" and head[8:12] == b"WEBP":
        return "image"
    for magic, kind in _MAGIC:
        if head.startswith(magic):
            return kind
    return None


def has_ocr_extension(path):
    ext = os.path.splitext(path)[1].lower()
    return ext in IMAGE_EXTENSIONS or ext in PDF_EXTENSIONS


# ---------------------------------------------------------------- images

def image_frames(path):
    """Number of frames (pages) of an image; checks that PIL can read it."""
    from PIL import Image
    try:
        with Image.open(path) as img:
            width, height = img.size
            if width * height > MAX_SOURCE_PIXELS:
                raise OcrError("image too large: %dx%d pixels" % (width, height))
            return max(1, int(getattr(img, "n_frames", 1) or 1))
    except OcrError:
        raise
    except Exception as exc:  # PIL raises many kinds for a damaged file
        raise OcrError("not a readable image: %s" % exc) from exc


def normalise_image(path, frame, dest):
    """Write frame `frame` of an image as a white-backed PNG, upright, within the size cap.

    Returns (width, height) of the written file."""
    from PIL import Image, ImageOps
    try:
        with Image.open(path) as img:
            if frame:
                img.seek(frame)
            img = ImageOps.exif_transpose(img) if frame == 0 else img.copy()
            if img.mode in ("RGBA", "LA", "P", "PA") or "transparency" in img.info:
                rgba = img.convert("RGBA")
                flat = Image.new("RGB", rgba.size, (255, 255, 255))
                flat.paste(rgba, mask=rgba.split()[3])
                img = flat
            elif img.mode not in ("RGB", "L"):
                img = img.convert("RGB")
            longest = max(img.size)
            if longest > MAX_SIDE_PX:
                scale = MAX_SIDE_PX / float(longest)
                img = img.resize((max(1, int(img.size[0] * scale)), max(1, int(img.size[1] * scale))))
            img.save(dest, "PNG")
            return img.size
    except Exception as exc:
        raise OcrError("not a readable image: %s" % exc) from exc


# ---------------------------------------------------------------- PDF

def pdf_page_count(path):
    proc = _run(["pdfinfo", path], timeout=PAGE_TIMEOUT_S)
    text = proc.stdout.decode("utf-8", "replace")
    match = re.search(r"^Pages:\s+(\d+)", text, re.M)
    if proc.returncode != 0 or not match:
        detail = _first_line(proc.stderr) or "pdfinfo exit %d" % proc.returncode
        raise OcrError("not a readable PDF: %s" % detail)
    count = int(match.group(1))
    if count > MAX_PDF_PAGES:
        raise OcrError("PDF has %d pages (at most %d)" % (count, MAX_PDF_PAGES))
    return count


def pdf_page_text(path, page):
    """The text layer of one page (may be empty)."""
    proc = _run(["pdftotext", "-f", str(page), "-l", str(page), "-enc", "UTF-8", path, "-"],
                timeout=PAGE_TIMEOUT_S)
    if proc.returncode != 0:
        raise OcrError("pdftotext failed on page %d: %s" % (page, _first_line(proc.stderr)))
    return proc.stdout.decode("utf-8", "replace").replace("\f", "")


def text_layer_chars(text):
    return sum(1 for ch in text if not ch.isspace())


def pdf_page_size_pt(path, page):
    proc = _run(["pdfinfo", "-f", str(page), "-l", str(page), path], timeout=PAGE_TIMEOUT_S)
    match = re.search(r"size:\s+([\d.]+) x ([\d.]+) pts", proc.stdout.decode("utf-8", "replace"))
    if not match:
        return None
    return float(match.group(1)), float(match.group(2))


def render_pdf_page(path, page, work_dir):
    """Render one page as PNG at RENDER_DPI (less when the page is larger than the size cap)."""
    dpi = RENDER_DPI
    size = pdf_page_size_pt(path, page)
    if size:
        longest_px = max(size) / 72.0 * dpi
        if longest_px > MAX_SIDE_PX:
            dpi = max(1, int(dpi * MAX_SIDE_PX / longest_px))
    prefix = os.path.join(work_dir, "page-%d" % page)
    proc = _run(["pdftoppm", "-f", str(page), "-l", str(page), "-r", str(dpi), "-png",
                 "-singlefile", path, prefix], timeout=PAGE_TIMEOUT_S)
    out = prefix + ".png"
    if proc.returncode != 0 or not os.path.exists(out):
        raise OcrError("pdftoppm failed on page %d: %s" % (page, _first_line(proc.stderr)))
    return out


# ---------------------------------------------------------------- recognition

def tesseract_tsv(image_path, langs, psm):
    """Run tesseract on one image; the words of its TSV output as dicts.

    Each tesseract runs one thread: pages are read side by side instead, and its own
    threads wait for each other by spinning, so beside other work one page took dozens of
    times as long as with a single thread (bench/ocr_bench.py --busy)."""
    env = dict(os.environ, OMP_THREAD_LIMIT="1")
    proc = _run(["tesseract", image_path, "stdout", "-l", langs, "--psm", str(psm), "tsv"],
                timeout=PAGE_TIMEOUT_S, env=env)
    if proc.returncode != 0:
        raise OcrError("tesseract failed: %s" % (_first_line(proc.stderr) or "exit %d" % proc.returncode))
    return parse_tsv(proc.stdout.decode("utf-8", "replace"))


def parse_tsv(text):
    words = []
    lines = text.splitlines()
    for row in lines[1:]:
        cols = row.split("\t")
        if len(cols) < 12 or cols[0] != "5":
            continue
        word = cols[11].strip()
        if not word:
            continue
        try:
            conf = float(cols[10])
            left, top, width, height = (int(c) for c in cols[6:10])
            key = (int(cols[1]), int(cols[2]), int(cols[3]), int(cols[4]))
        except ValueError:
            continue
        words.append({"text": word, "box": [left, top, width, height],
                      "score": round(max(conf, 0.0) / 100.0, 4), "key": key})
    return words


def _is_cjk(ch):
    return bool(_CJK.match(ch))


def join_words(words):
    """Join the words of one line: a space between two Latin fragments, none next to CJK."""
    out = ""
    for word in words:
        if out and not (_is_cjk(out[-1]) or _is_cjk(word[0])):
            out += " "
        out += word
    return out


def group_lines(words):
    """Words grouped into lines; each line carries its paragraph key, box and mean score."""
    lines = []
    current = None
    for word in words:
        if current is None or current["key"] != word["key"]:
            current = {"key": word["key"], "words": []}
            lines.append(current)
        current["words"].append(word)
    result = []
    for line in lines:
        ws = line["words"]
        left = min(w["box"][0] for w in ws)
        top = min(w["box"][1] for w in ws)
        right = max(w["box"][0] + w["box"][2] for w in ws)
        bottom = max(w["box"][1] + w["box"][3] for w in ws)
        result.append({
            "text": join_words([w["text"] for w in ws]),
            "box": [left, top, right - left, bottom - top],
            "score": round(sum(w["score"] for w in ws) / len(ws), 4),
            "paragraph": list(line["key"][:3]),
        })
    return result


def lines_to_text(lines):
    """Lines in reading order; a blank line between paragraphs."""
    parts = []
    previous = None
    for line in lines:
        if previous is not None and line["paragraph"] != previous:
            parts.append("")
        parts.append(line["text"])
        previous = line["paragraph"]
    return "\n".join(parts).strip()


def mean_score(lines):
    return sum(l["score"] for l in lines) / len(lines) if lines else 0.0


def recognise_image(image_path, langs, vertical, auto_vertical):
    """Recognise one normalised image: (layout, lines, words).

    Horizontal text is read with page segmentation; with `vertical` the vertical Chinese
    data is used. Auto-detection tries vertical reading only for a page whose horizontal
    reading is poor (vertical Chinese read across comes out as low-confidence Latin
    fragments) when Chinese is among the languages, and keeps the clearly better one."""
    if vertical:
        words = tesseract_tsv(image_path, VERTICAL_LANGS, 5)
        return "vertical", group_lines(words), words
    words = tesseract_tsv(image_path, langs, 3)
    lines = group_lines(words)
    if auto_vertical and lines and mean_score(lines) < 0.6 and "chi_sim" in langs.split("+"):
        v_words = tesseract_tsv(image_path, VERTICAL_LANGS, 5)
        v_lines = group_lines(v_words)
        if mean_score(v_lines) > mean_score(lines) + 0.1:
            return "vertical", v_lines, v_words
    return "horizontal", lines, words


def comparable(text):
    """Text reduced for comparison: no whitespace, full-width forms folded to ASCII."""
    return "".join(ch for ch in unicodedata.normalize("NFKC", text) if not ch.isspace())


# ---------------------------------------------------------------- helpers

def _run(args, timeout, env=None):
    try:
        return subprocess.run(args, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                              stderr=subprocess.PIPE, timeout=timeout, env=env, check=False)
    except subprocess.TimeoutExpired as exc:
        raise OcrError("%s took longer than %d s" % (args[0], timeout)) from exc
    except FileNotFoundError as exc:
        raise DepsMissing(args[0]) from exc


def _first_line(data):
    text = data.decode("utf-8", "replace") if isinstance(data, bytes) else data
    for line in text.splitlines():
        if line.strip():
            return line.strip()[:300]
    return ""
