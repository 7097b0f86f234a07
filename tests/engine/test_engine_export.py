"""DOCX and PDF documents laid out by the real engine, read back with python-docx and
pdftotext. The engine only makes a document's bytes: the program that asks writes them."""

import base64
import io
import shutil
import subprocess
import tempfile
import unittest
from pathlib import Path

import docx

from tests.engine import support

CONTENT = "[00:01] SPEAKER_00: 今天我们讨论语音识别。\n\n[00:05] SPEAKER_01: The meeting starts at <nine> & ends at ten."
SEGMENTS = [{"start": 1.2, "end": 4.0, "text": "hello there", "speaker": "Alice"},
            {"start": 65.0, "end": 70.0, "text": "第二段文字"},
            {"start": 71.0, "end": 72.0, "text": "   "}]


def document_of(reply):
    return base64.b64decode(reply["document_base64"], validate=True)


def docx_text(document):
    return [p.text for p in docx.Document(io.BytesIO(document)).paragraphs]


def pdf_text(document):
    return subprocess.run(["pdftotext", "-enc", "UTF-8", "-", "-"], input=document, check=True,
                          capture_output=True).stdout.decode("utf-8")


class ExportTest(support.EngineTestCase):
    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        cls.folder = Path(tempfile.mkdtemp(prefix="voxloom-export-"))
        cls.addClassCleanup(shutil.rmtree, cls.folder, ignore_errors=True)

    def export(self, fmt, name, content=CONTENT, segments=(), default_filename="会议记录.docx"):
        return self.engine.request("export", format=fmt, file_path=str(self.folder / name),
                                   content=content, segments=list(segments), default_filename=default_filename)

    def test_docx_holds_title_and_every_line(self):
        reply = self.export("docx", "notes.docx")
        self.assertIs(reply["success"], True, reply)
        self.assertEqual(reply["file_path"], str(self.folder / "notes.docx"))
        paragraphs = docx_text(document_of(reply))
        self.assertEqual(paragraphs, ["会议记录"] + CONTENT.split("\n"))

    def test_pdf_holds_chinese_and_english_text(self):
        reply = self.export("pdf", "notes.pdf")
        self.assertIs(reply["success"], True, reply)
        text = pdf_text(document_of(reply))
        for expected in ("会议记录", "今天我们讨论语音识别", "SPEAKER_01: The meeting starts at <nine> & ends at ten."):
            with self.subTest(expected):
                self.assertIn(expected, text)

    def test_segments_are_written_when_there_is_no_text(self):
        expected = ["[00:01] Alice: hello there", "[01:05] 第二段文字"]
        for fmt, read in (("docx", docx_text), ("pdf", pdf_text)):
            with self.subTest(fmt):
                reply = self.export(fmt, "segments." + fmt, content="  ", segments=SEGMENTS, default_filename="")
                self.assertIs(reply["success"], True, reply)
                written = read(document_of(reply))
                if fmt == "docx":
                    self.assertEqual(written, expected)
                else:
                    self.assertEqual([l for l in written.splitlines() if l.strip()], expected)

    def test_the_engine_writes_no_file(self):
        """Each format's document comes back in the reply, under the path asked for, also for a
        folder that does not exist; nothing is made, written or left at that path or beside it."""
        cases = [
            ("docx", "notes.docx", lambda document: docx_text(document)[0] == "会议记录"),
            ("pdf", "notes.pdf", lambda document: "会议记录" in pdf_text(document)),
            ("PDF", "upper.PDF", lambda document: document.startswith(b"%PDF-")),
            ("TXT", "raw.txt", lambda document: document == CONTENT.encode("utf-8")),
            ("pdf", "no/such/folder/x.pdf", lambda document: document.startswith(b"%PDF-")),
        ]
        for fmt, name, holds_the_text in cases:
            with self.subTest(fmt=fmt, name=name):
                reply = self.export(fmt, name)
                self.assertIs(reply["success"], True, reply)
                self.assertEqual(reply["file_path"], str(self.folder / name))
                self.assertTrue(holds_the_text(document_of(reply)))
        self.assertEqual(list(self.folder.iterdir()), [])

    def test_refusals(self):
        cases = [
            ("unknown format", {"format": "exe", "file_path": str(self.folder / "x.exe")}, "Unsupported export format"),
            ("no path", {"format": "docx", "file_path": ""}, "No file_path"),
        ]
        for name, fields, text in cases:
            with self.subTest(name):
                reply = self.engine.request("export", content="x", segments=[], default_filename="x", **fields)
                self.assertIs(reply["success"], False)
                self.assertEqual(reply["error_code"], "export_failed")
                self.assertIn(text, reply["error"])
                self.assertNotIn("document_base64", reply)


if __name__ == "__main__":
    unittest.main()
