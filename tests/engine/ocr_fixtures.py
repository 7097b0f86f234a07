"""Images and PDF documents for the OCR tests, made at test time with PIL and reportlab."""

import unicodedata
from pathlib import Path

from PIL import Image, ImageDraw, ImageFont

CJK_FONT = "/usr/share/fonts/truetype/wqy/wqy-zenhei.ttc"
LATIN_FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"

ENGLISH_LINE = "The quick brown fox jumps over the lazy dog"
CHINESE_LINE = "今天天气很好，我们去公园散步。"
PDF_PAGES = [
    "Minutes of the planning meeting held on Monday morning in the small room.",
    "Second page: the budget was approved and the next review is in March.",
]
SCANNED_LINES = ["Scanned invoice number 4711", "Total amount due within thirty days"]


def line_image(path, text, font=CJK_FONT, size=36):
    """One line of black text on white, about `size` px high."""
    face = ImageFont.truetype(font, size)
    width = int(face.getlength(text)) + 60
    img = Image.new("RGB", (width, size * 3), "white")
    ImageDraw.Draw(img).text((30, size), text, font=face, fill="black")
    img.save(path)
    return Path(path)


def text_pdf(path, pages=PDF_PAGES):
    """A PDF whose pages carry a text layer (one sentence each)."""
    from reportlab.lib.pagesizes import A4
    from reportlab.pdfgen import canvas
    doc = canvas.Canvas(str(path), pagesize=A4)
    for text in pages:
        doc.setFont("Helvetica", 12)
        doc.drawString(72, 760, text)
        doc.showPage()
    doc.save()
    return Path(path)


def scanned_pdf(path, pages=1, lines=SCANNED_LINES):
    """A PDF of page images only (no text layer), as a scanner makes it."""
    from reportlab.lib.pagesizes import A4
    from reportlab.lib.utils import ImageReader
    from reportlab.pdfgen import canvas
    doc = canvas.Canvas(str(path), pagesize=A4)
    face = ImageFont.truetype(LATIN_FONT, 40)
    for number in range(1, pages + 1):
        img = Image.new("L", (1654, 2339), 255)  # A4 at 200 DPI
        draw = ImageDraw.Draw(img)
        for i, line in enumerate(lines):
            draw.text((150, 200 + i * 90), line, font=face, fill=0)
        draw.text((150, 200 + len(lines) * 90), "Page %d" % number, font=face, fill=0)
        doc.drawImage(ImageReader(img), 0, 0, width=A4[0], height=A4[1])
        doc.showPage()
    doc.save()
    return Path(path)


def comparable(text):
    """Text for comparing Chinese: no whitespace, full-width punctuation folded to ASCII."""
    return "".join(ch for ch in unicodedata.normalize("NFKC", text) if not ch.isspace())


VERTICAL_COLUMNS = ["今天天气很好", "我们去公园散步"]


def vertical_image(path, columns=VERTICAL_COLUMNS, size=40):
    """Chinese set vertically: characters top to bottom, columns right to left."""
    face = ImageFont.truetype(CJK_FONT, size)
    width = (len(columns) + 1) * size * 2
    img = Image.new("RGB", (width, (max(len(c) for c in columns) + 1) * int(size * 1.25)), "white")
    draw = ImageDraw.Draw(img)
    for ci, column in enumerate(columns):
        x = width - (ci + 1) * size * 2
        for ri, ch in enumerate(column):
            draw.text((x, size // 2 + ri * int(size * 1.25)), ch, font=face, fill="black")
    img.save(path)
    return Path(path)
