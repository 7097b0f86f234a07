"""Transcript export to DOCX (python-docx), PDF (reportlab) and plain text.

The caller prepares the text; this module only lays it out and gives back the
document's bytes: the program that asked writes them into the folder it holds, as
it writes every other export. When the text is empty the segments are laid out
instead, one "[MM:SS] speaker: text" line each.
"""

import io
import os
import re
import threading
from xml.sax.saxutils import escape

from voxloom_engine.python_check import export_module

# Formats whose document is the text itself, as UTF-8 without changes.
TEXT_FORMATS = frozenset(["txt", "md", "markdown", "srt", "vtt", "lrc", "csv", "tsv", "json",
                          "html", "htm", "xml", "yaml", "yml", "log"])

PDF_FONT_NAME = "VoxloomCJK"
PDF_FONT_CANDIDATES = (
    ("/usr/share/fonts/truetype/wqy/wqy-zenhei.ttc", 0),
    ("/usr/share/fonts/truetype/wqy/wqy-microhei.ttc", 0),
)

# Characters XML 1.0 cannot hold (python-docx and reportlab refuse them).
_XML_ILLEGAL = re.compile("[\x00-\x08\x0b\x0c\x0e-\x1f\ud800-\udfff\ufffe\uffff]")
_CJK = re.compile("[\u2e80-\u9fff\uac00-\ud7af\uf900-\ufaff\uff00-\uffef]")

_font_lock = threading.Lock()
_font_registered = False


class ExportError(Exception):
    pass


def clean_text(text):
    return _XML_ILLEGAL.sub("", text)


def _stamp(seconds):
    seconds = max(0, int(seconds))
    return "%02d:%02d" % (seconds // 60, seconds % 60)


def segments_text(segments):
    """One line per segment: "[MM:SS] speaker: text" (speaker only when given)."""
    lines = []
    for seg in segments:
        if not isinstance(seg, dict):
            continue
        text = seg.get("text") if isinstance(seg.get("text"), str) else ""
        if not text.strip():
            continue
        start = seg.get("start")
        start = start if isinstance(start, (int, float)) and not isinstance(start, bool) else 0
        speaker = next((seg[k] for k in ("speaker", "label") if isinstance(seg.get(k), str) and seg[k]), "")
        head = "[%s] " % _stamp(start) + (speaker + ": " if speaker else "")
        lines.append(head + text.strip())
    return "\n".join(lines)


def _title(default_filename):
    name = os.path.basename(default_filename or "").strip()
    stem, ext = os.path.splitext(name)
    return clean_text(stem if ext else name)


def _write_docx(out, title, body):
    import docx
    from docx.oxml.ns import qn

    document = docx.Document()
    # Word picks the East Asian font from this attribute, so Chinese text gets a CJK face.
    normal = document.styles["Normal"]
    normal.element.get_or_add_rPr().get_or_add_rFonts().set(qn("w:eastAsia"), "WenQuanYi Zen Hei")
    if title:
        document.add_heading(title, level=1)
    for line in body.split("\n"):
        document.add_paragraph(line)
    document.save(out)


def _pdf_font():
    global _font_registered
    from reportlab.pdfbase import pdfmetrics
    from reportlab.pdfbase.ttfonts import TTFont

    with _font_lock:
        if not _font_registered:
            for path, index in PDF_FONT_CANDIDATES:
                if os.path.isfile(path):
                    pdfmetrics.registerFont(TTFont(PDF_FONT_NAME, path, subfontIndex=index))
                    _font_registered = True
                    break
            else:
                raise ExportError("No font for PDF export found (install fonts-wqy-zenhei)")
    return PDF_FONT_NAME


def _write_pdf(out, title, body):
    from reportlab.lib.pagesizes import A4
    from reportlab.lib.styles import ParagraphStyle
    from reportlab.lib.units import mm
    from reportlab.platypus import Paragraph, SimpleDocTemplate, Spacer

    font = _pdf_font()
    text_style = ParagraphStyle("body", fontName=font, fontSize=11, leading=16)
    cjk_style = ParagraphStyle("body_cjk", parent=text_style, wordWrap="CJK")
    title_style = ParagraphStyle("title", fontName=font, fontSize=16, leading=22, spaceAfter=8)
    story = []
    if title:
        story.append(Paragraph(escape(title), title_style))
    for line in body.split("\n"):
        if not line.strip():
            story.append(Spacer(1, 8))
            continue
        # Latin text wraps between words; CJK text may wrap between any two characters.
        style = cjk_style if _CJK.search(line) else text_style
        story.append(Paragraph(escape(line).replace("  ", " &nbsp;"), style))
    if not story:
        story.append(Spacer(1, 8))
    document = SimpleDocTemplate(out, pagesize=A4, leftMargin=20 * mm, rightMargin=20 * mm,
                                 topMargin=20 * mm, bottomMargin=20 * mm, title=title or "Transcript")
    document.build(story)


def _write_text(out, _title_unused, body):
    out.write(body.encode("utf-8", errors="replace"))


_WRITERS = {"docx": _write_docx, "pdf": _write_pdf}
# The module each document format needs, and the format's name in messages. The engine
# starts without them; an export names what is missing when it is asked for.
_MODULES = {"docx": ("docx", "DOCX"), "pdf": ("reportlab", "PDF")}


def build_document(fmt, content, segments, default_filename=""):
    """The bytes of the document in the format `fmt`. Raises ExportError."""
    fmt = (fmt or "").strip().lower().lstrip(".")
    if fmt in _WRITERS:
        writer = _WRITERS[fmt]
        module, label = _MODULES[fmt]
        try:
            export_module(module, label)
        except ImportError as exc:
            raise ExportError(str(exc)) from exc
    elif fmt in TEXT_FORMATS:
        writer = _write_text
    else:
        raise ExportError("Unsupported export format: %s" % (fmt or "(none)"))
    body = content if content.strip() else segments_text(segments)
    if writer is not _write_text:
        body = clean_text(body.replace("\r\n", "\n").replace("\r", "\n"))
    out = io.BytesIO()
    writer(out, _title(default_filename), body)
    return out.getvalue()
