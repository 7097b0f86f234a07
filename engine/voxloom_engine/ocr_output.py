"""The files OCR leaves in its output folder: <name>.md, .txt and .json per input,
manifest.jsonl (one state line per input run) and _index.md.

Outputs never overwrite one another: a name is taken once per folder (the stem, then
stem-2, stem-3 ...); an input read again keeps the name the manifest gave it before.

The output folder may be open to other users: every file is reached by its name in the
folder held open (a Folder of folder_writes), never through a link, and is replaced by a
rename of a new file of ours or appended to only when it is a file of ours.
"""

import json
import os
import time

from voxloom_engine.model_files import folder_writes
from voxloom_engine.model_files.folder_writes import RefusedPath

LANGUAGE_ENV = "VOXLOOM_TEXT_LANGUAGE"   # "en" or "zh": the language of the Markdown's own words

# The Markdown's own words in each language. Chinese unless the caller asks for English (the
# desktop program reads these notices back out of the file in Chinese).
WORDS = {
    "zh": {
        "disclaimer": "> **免责声明**：本文由本机 OCR 自动识别生成，可能有错漏，请以原件为准。",
        "source": "- 文本来源：",
        "layout": "- 版式：",
        "notice": "- 声明：识别结果仅供检索与参考。",
        "section": "## 段落 %d（第 %d 页）",
        "layouts": {"horizontal": "横排", "vertical": "竖排", "text_layer": "文本层", "mixed": "混合"},
    },
    "en": {
        "disclaimer": "> **Disclaimer**: recognised automatically by OCR on this computer; it may have errors "
                      "or gaps: the original is what counts.",
        "source": "- Source: ",
        "layout": "- Layout: ",
        "notice": "- Note: the recognised text is for search and reference only.",
        "section": "## Part %d (page %d)",
        "layouts": {"horizontal": "horizontal", "vertical": "vertical", "text_layer": "text layer",
                    "mixed": "mixed"},
    },
}


def words(env=None):
    env = os.environ if env is None else env
    return WORDS["en"] if env.get(LANGUAGE_ENV, "").strip().lower().startswith("en") else WORDS["zh"]


def input_key(path, st=None):
    """What identifies one state of an input: its absolute path, size and modification time
    (of `st`, the os.stat_result of the file read, when given)."""
    st = st if st is not None else os.stat(path)
    return {"path": path, "size": st.st_size, "mtime_ns": st.st_mtime_ns}


class Manifest:
    """manifest.jsonl: appended to, the last line for a path wins. `folder` is the Folder
    that holds it, `name` its name there."""

    def __init__(self, folder, name):
        self.folder, self.name = folder, name
        self.path = folder.path_of(name)
        self.entries = {}
        refused = folder.refusal(name)
        if refused:
            raise refused
        try:
            fd = os.open(name, os.O_RDONLY | os.O_NOFOLLOW | os.O_NONBLOCK | os.O_CLOEXEC, dir_fd=folder.fd)
        except FileNotFoundError:
            return
        except OSError as exc:
            raise RefusedPath(self.path, exc.strerror) from None
        with open(fd, "r", encoding="utf-8", errors="replace") as handle:
            for line in handle:
                try:
                    entry = json.loads(line)
                except ValueError:
                    continue
                if isinstance(entry, dict) and isinstance(entry.get("path"), str):
                    self.entries[entry["path"]] = entry

    def done_entry(self, key, out_dir):
        """The entry of an input already read in this state whose Markdown still exists."""
        entry = self.entries.get(key["path"])
        if not entry or entry.get("status") != "done":
            return None
        if entry.get("size") != key["size"] or entry.get("mtime_ns") != key["mtime_ns"]:
            return None
        md = entry.get("md")
        if not md or not os.path.isfile(os.path.join(out_dir, md)):
            return None
        return entry

    def names_in_use(self):
        return {e.get("name") for e in self.entries.values() if e.get("name")}

    def name_for(self, path):
        entry = self.entries.get(path)
        return entry.get("name") if entry else None

    def append(self, entry):
        self.entries[entry["path"]] = entry
        with self.folder.open_append(self.name, folder_writes.USERS_FILE_MODE) as handle:
            handle.write((json.dumps(entry, ensure_ascii=False, sort_keys=True) + "\n").encode("utf-8"))


def claim_name(folder, stem, taken):
    """A base name not used by another input: stem, stem-2, ...; reserved by creating <name>.md
    in the Folder `folder` (a new file: an entry of that name, a link included, is passed over).
    A control character of the stem (a line break in a file's name) becomes "_": the
    names of the outputs travel one a line."""
    stem = "".join("_" if ord(c) < 0x20 or ord(c) == 0x7f else c for c in stem) or "untitled"
    n = 1
    while True:
        name = stem if n == 1 else "%s-%d" % (stem, n)
        n += 1
        if name in taken:
            continue
        if folder.claim(name + ".md", folder_writes.USERS_FILE_MODE):
            taken.add(name)
            return name


def _yaml_text(value):
    return json.dumps(value, ensure_ascii=False)


def markdown(source, kind, pages, meta):
    said = words()
    """The Markdown of one input: front matter, title, notice lines, one section per page."""
    layout = meta["layout"]
    front = [
        "---",
        "source_uri: " + _yaml_text("file://" + source),
        "source_title: " + _yaml_text(os.path.splitext(os.path.basename(source))[0]),
        "source_type: " + ("pdf" if kind == "pdf" else "image"),
        "layout: " + layout,
        "order_by: " + ("columns right-to-left" if layout == "vertical" else "lines top-to-bottom"),
        "engine: " + _yaml_text(meta["engine"]),
        "model: " + _yaml_text(meta["model"]),
        "boxes: %d" % meta["boxes"],
        "chars: %d" % meta["chars"],
        "ocr_at: " + meta["ocr_at"],
        "---",
        "",
        "# " + os.path.basename(source),
        "",
        said["disclaimer"],
        "",
        said["source"] + source,
        said["layout"] + said["layouts"].get(layout, layout),
        said["notice"],
        "",
    ]
    body = []
    for page in pages:
        if len(pages) > 1:
            body.append(said["section"] % (page["page"], page["page"]))
            body.append("")
        body.append(page["text"] if page["text"] else "")
        body.append("")
    return "\n".join(front + body).rstrip() + "\n"


def plain_text(pages):
    return "\n\n".join(p["text"] for p in pages if p["text"]).strip() + "\n"


def json_document(source, kind, pages, meta):
    return {
        "source": source, "source_type": kind, "layout": meta["layout"],
        "engine": meta["engine"], "model": meta["model"], "ocr_at": meta["ocr_at"],
        "pages": [{k: p[k] for k in ("page", "method", "layout", "width", "height", "text", "lines", "words")}
                  for p in pages],
    }


def write_text(folder, name, text):
    """Replaces `name` in the Folder `folder` with `text`, a file of the user's (see
    Folder.replace_file)."""
    folder.replace_file(name, text.encode("utf-8"), users=True)


def write_index(folder, manifest):
    rows = [e for e in manifest.entries.values() if e.get("status") == "done" and e.get("md")]
    rows.sort(key=lambda e: e["md"])
    lines = ["# OCR index", "", "| file | source | layout | chars | pages |", "|---|---|---|---|---|"]
    for e in rows:
        lines.append("| [%s](%s) | %s | %s | %s | %s |" % (
            e["md"], e["md"].replace(" ", "%20"), e["path"].replace("|", "\\|"),
            e.get("layout", ""), e.get("chars", 0), e.get("pages", 0)))
    write_text(folder, "_index.md", "\n".join(lines) + "\n")


def now_iso():
    return time.strftime("%Y-%m-%dT%H:%M:%S%z")
