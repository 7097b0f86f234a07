"""Where the product sources create, replace, append to, rename or remove files by path.

Every file or folder the programs make, change or remove under a place a user named goes
through a folder they hold open (src/common/files.h hold_folder and write_atomic_at,
src/common/own_entries.h; in the engine voxloom_engine/model_files/folder_writes.py), so
that no link or rename at that place can send the write elsewhere. This module finds every
call in src/ and engine/ that acts on a file by its path instead: in C++ and Python alike,
the writing opens, the folder and file primitives of the system and of the standard
libraries, and the path-taking writers of files.h. Each finding is a Hit; the few units
that implement the held folder, and the writers that touch only the program's own private
folders, are named with their reason in path_writes_allowed.txt.

C++ is read as tokens: comments, string contents and preprocessor lines are blanked
first, so that a name in a message or a comment is no call. Python is read with ast.
"""

import ast
import dataclasses
import re
from pathlib import Path

ALLOWED_LIST = Path(__file__).with_name("path_writes_allowed.txt")
CPP_SUFFIXES = {".h", ".cpp", ".in", ".hpp", ".cc"}


@dataclasses.dataclass(frozen=True)
class Hit:
    path: str        # relative to the root, with /
    line: int
    primitive: str   # as the allowed list names it: "fs::remove", "open", "os.replace" ...
    text: str        # the source line, trimmed

    def __str__(self):
        return f"{self.path}:{self.line}: {self.primitive}: {self.text}"


# ---------------------------------------------------------------------------------------
# C++

# Open flags that create, write or cut a file.
WRITE_FLAGS = {"O_CREAT", "O_WRONLY", "O_RDWR", "O_TRUNC", "O_APPEND", "O_TMPFILE"}
# Whole-path primitives of the system (and GLib's wrappers of them), called on their own.
SYSTEM_CALLS = {
    "mkdir", "mkdirat", "unlink", "unlinkat", "rmdir", "rename", "renameat", "renameat2", "link", "linkat",
    "symlink", "symlinkat", "truncate", "truncate64", "chmod", "fchmodat", "chown", "lchown", "fchownat",
    "mknod", "mknodat", "mkfifo", "mkfifoat", "remove", "mkstemp", "mkostemp", "mkstemps", "mkostemps", "mkdtemp",
    "g_mkdir", "g_mkdir_with_parents", "g_remove", "g_rename", "g_unlink", "g_rmdir", "g_creat", "g_chmod",
    "g_file_set_contents", "g_file_set_contents_full", "g_file_replace", "g_file_replace_contents",
    "g_file_create", "g_file_delete", "g_file_trash", "g_file_make_directory", "g_file_make_directory_with_parents",
    "g_file_make_symbolic_link", "g_file_copy", "g_file_move", "webkit_download_set_destination",
}
# std::filesystem's changing functions, called through std::filesystem or an alias of it.
FILESYSTEM_CALLS = {
    "create_directory", "create_directories", "create_directory_symlink", "create_symlink", "create_hard_link",
    "copy", "copy_file", "copy_symlink", "remove", "remove_all", "rename", "resize_file", "permissions",
}
# The path-taking writers of files.h and own_entries.h: each reaches its folder by path.
PATH_WRITERS = {"write_atomic", "make_private_folder", "remove_stale_temporaries", "probe_writable"}
OPENS = {"open": 1, "open64": 1, "openat": 2, "openat64": 2, "g_open": 1}   # the index of the flags
FOPENS = {"fopen", "fopen64", "freopen", "g_fopen"}
CREATS = {"creat", "creat64"}
STREAM_TYPES = re.compile(r"\b(?:basic_)?w?o?fstream\b|\bbasic_filebuf\b|\bw?filebuf\b")
# Words before a name that make it a declaration ("Status rename(...)"), not a call.
NOT_TYPES = {"return", "co_return", "co_yield", "throw", "else", "do", "case", "and", "or", "not", "delete", "new"}
IDENTIFIER = re.compile(r"[A-Za-z_]\w*")
CALL = re.compile(r"\b([A-Za-z_]\w*)\s*\(")


# The tokens blank_cpp acts on; whatever lies between them is code.
_CPP_TOKENS = re.compile(
    r'(?P<comment>//[^\n]*|/\*.*?(?:\*/|\Z))'
    r'|(?P<directive>^[ \t]*#(?:[^\n\\]|\\.|\\\n)*)'
    r'|(?P<raw>(?<![\w])(?:u8|[uUL])?R"(?P<delimiter>[^(\s]{0,16})\((?P<raw_body>.*?)\)(?P=delimiter)")'
    r'|(?P<string>(?<![\w])(?:u8|[uUL])?"(?P<string_body>(?:[^"\\\n]|\\.)*)")'
    r"|(?P<char>(?<![\w'])(?:u8|[uUL])?'(?P<char_body>(?:[^'\\\n]|\\.)*)')",
    re.S | re.M)


def _spaces(text):
    return re.sub(r"[^\n]", " ", text)


def blank_cpp(text):
    """Two copies of `text`, each of its length and lines: with comments and preprocessor
    lines blanked, the contents of string and character literals blanked too in the first
    and kept in the second."""
    code, kept, at = [], [], 0
    for match in _CPP_TOKENS.finditer(text):
        code.append(text[at:match.start()])
        kept.append(text[at:match.start()])
        at = match.end()
        whole = match.group(0)
        if match.group("comment") is not None or match.group("directive") is not None:
            code.append(_spaces(whole))
            kept.append(_spaces(whole))
            continue
        body = next(name for name in ("raw_body", "string_body", "char_body") if match.group(name) is not None)
        start, end = match.start(body) - match.start(), match.end(body) - match.start()
        code.append(whole[:start] + _spaces(whole[start:end]) + whole[end:])
        kept.append(whole)
    code.append(text[at:])
    kept.append(text[at:])
    return "".join(code), "".join(kept)


def arguments(code, open_paren):
    """The spans of the top-level arguments of the call whose "(" is at `open_paren`."""
    depth, start, spans = 0, open_paren + 1, []
    for i in range(open_paren, len(code)):
        c = code[i]
        if c in "([{":
            depth += 1
        elif c in ")]}":
            depth -= 1
            if depth == 0:
                if code[start:i].strip():
                    spans.append((start, i))
                return spans
        elif c == "," and depth == 1:
            spans.append((start, i))
            start = i + 1
    return spans


def qualifier_before(code, start):
    """The qualification written before the name at `start` ("fs::", "::", "std::filesystem::",
    "" for none, "." or "->" for a member) and the token before all of it."""
    i = start
    parts = []
    while True:
        j = i
        while j > 0 and code[j - 1] in " \t\n":
            j -= 1
        if code[j - 2:j] == "::":
            k = j - 2
            while k > 0 and code[k - 1] in " \t\n":
                k -= 1
            m = k
            while m > 0 and (code[m - 1].isalnum() or code[m - 1] == "_"):
                m -= 1
            parts.insert(0, code[m:k] + "::")
            i = m
            if m == k:   # "::name", the global one
                break
            continue
        if code[j - 1:j] == "." or code[j - 2:j] == "->":
            return (".", "")
        break
    j = i
    while j > 0 and code[j - 1] in " \t\n":
        j -= 1
    m = j
    while m > 0 and (code[m - 1].isalnum() or code[m - 1] == "_"):
        m -= 1
    if m < j:
        before = code[m:j]
    elif code[j - 1:j] in ("&", "*") and j >= 2 and (code[j - 2].isalnum() or code[j - 2] in "_>"):
        before = code[j - 1]   # "Status& name(": a declaration's type
    elif code[j - 1:j] == ">" and code[j - 2:j] not in ("->", ">>"):
        before = ">"
    else:
        before = ""            # an operator or a bracket: what follows is a call
    return "".join(parts), before


def filesystem_aliases(texts):
    aliases = {"filesystem", "fs"}
    for text in texts:
        aliases.update(re.findall(r"\bnamespace\s+(\w+)\s*=\s*(?:::)?std\s*::\s*filesystem\s*;", text))
    return aliases


_CONDITION = re.compile(r"(?:!?\s*[a-z_][\w.>-]*(?:\(\))?\s*(?:\|\||&&)\s*)*!?\s*[a-z_][\w.>-]*(?:\(\))?\s*\?")
# Files every program opens for writing that are no file of anyone's.
DEVICES = {'"/dev/null"', '"/dev/tty"'}


def _flags_written(expression, constants, depth=0):
    """Whether an open's flags may create or write: True, False, or None when a name in it
    is not known."""
    # The condition of "cond ? A : B" picks between flags and is none itself.
    expression = _CONDITION.sub("", expression)
    names = IDENTIFIER.findall(expression)
    unknown = False
    for name in names:
        if name in WRITE_FLAGS:
            return True
        if name.startswith("O_") or name in ("std", "int", "static_cast", "unsigned"):
            continue
        if name in constants and depth < 4:
            found = _flags_written(constants[name], constants, depth + 1)
            if found:
                return True
            unknown = unknown or found is None
        else:
            unknown = True
    return None if unknown else False


def scan_cpp(relative, text, aliases):
    code, kept = blank_cpp(text)
    lines = text.splitlines()
    # What each name is given anywhere in the file ("int flags = ...", "flags |= ..."): flags
    # that may write in any of them count.
    constants = {}
    for m in re.finditer(r"\b(\w+)\s*\|?=\s*([^;{}=][^;{}]*);", code):
        constants[m.group(1)] = constants[m.group(1)] + " | " + m.group(2) if m.group(1) in constants else m.group(2)
    hits = []

    def hit(position, primitive):
        number = code.count("\n", 0, position) + 1
        hits.append(Hit(relative, number, primitive, lines[number - 1].strip() if number <= len(lines) else ""))

    for match in STREAM_TYPES.finditer(code):
        qualifier, _ = qualifier_before(code, match.start())
        if qualifier in ("", "std::", "::std::"):
            hit(match.start(), match.group(0))
    for match in CALL.finditer(code):
        name, start, open_paren = match.group(1), match.start(1), match.end() - 1
        qualifier, before = qualifier_before(code, start)
        if qualifier == ".":
            continue
        is_call = not (IDENTIFIER.fullmatch(before or "") and before not in NOT_TYPES) and before not in (">", "*", "&", "~")
        if not is_call:
            continue
        spans = arguments(code, open_paren)
        owner = qualifier.rstrip(":").split("::")[-1] if qualifier else ""
        system = qualifier in ("", "::", "std::", "::std::")
        if owner in aliases and name in FILESYSTEM_CALLS:
            hit(start, "fs::" + name)
        elif name in PATH_WRITERS and (system or owner == "files"):
            hit(start, name)
        elif not system:
            continue
        elif name in OPENS:
            index = OPENS[name]
            if len(spans) <= index:
                continue   # no flags: opened for reading
            if index == 1 and kept[slice(*spans[0])].strip() in DEVICES:
                continue
            written = _flags_written(code[slice(*spans[index])], constants)
            if written is not False:
                hit(start, name)
        elif name in FOPENS:
            mode = kept[slice(*spans[1])].strip() if len(spans) > 1 else ""
            literal = re.fullmatch(r'"([^"]*)"', mode)
            if not literal or set(literal.group(1)) & set("wa+"):
                hit(start, name)
        elif name in CREATS:
            hit(start, name)
        elif name in SYSTEM_CALLS:
            if name == "remove" and len(spans) != 1:
                continue   # std::remove of <algorithm>
            hit(start, name)
    return hits


# ---------------------------------------------------------------------------------------
# Python

OS_CALLS = {"makedirs", "mkdir", "replace", "rename", "renames", "remove", "unlink", "rmdir", "removedirs", "symlink",
            "link", "chmod", "lchmod", "chown", "lchown", "truncate", "mkfifo", "mknod"}
SHUTIL_CALLS = {"move", "copy", "copy2", "copyfile", "copytree", "rmtree", "copymode", "copystat", "chown",
                "make_archive", "unpack_archive"}
PATH_METHODS = {"write_text", "write_bytes", "mkdir", "touch", "unlink", "rmdir", "rename", "replace", "symlink_to",
                "hardlink_to", "link_to", "chmod", "lchmod", "save"}
# tempfile's makers and the position of their `dir`.
TEMPFILE_DIR = {"mkstemp": 2, "mkdtemp": 2, "TemporaryDirectory": 2, "NamedTemporaryFile": 6,
                "TemporaryFile": 6, "SpooledTemporaryFile": 7}
MODULE_OPENS = {"io", "gzip", "bz2", "lzma", "codecs", "tarfile", "wave", "aifc", "sunau", "dbm", "shelve"}


def _literal_text(node):
    return node.value if isinstance(node, ast.Constant) and isinstance(node.value, str) else None


def _argument(call, index, keyword):
    for entry in call.keywords:
        if entry.arg == keyword:
            return entry.value
    return call.args[index] if len(call.args) > index else None


class _PythonScan(ast.NodeVisitor):
    def __init__(self, relative, lines, tree):
        self.relative, self.lines, self.hits = relative, lines, []
        self.modules = {}    # name in this file -> module it stands for ("os", "shutil", ...)
        self.imported = {}   # name in this file -> "module.name" of a from-import
        self.constants = {}  # module-level NAME = expression
        for node in ast.walk(tree):
            if isinstance(node, ast.Import):
                for alias in node.names:
                    self.modules[alias.asname or alias.name.split(".")[0]] = alias.name if alias.asname else \
                        alias.name.split(".")[0]
            elif isinstance(node, ast.ImportFrom):
                for alias in node.names:
                    self.imported[alias.asname or alias.name] = f"{node.module or ''}.{alias.name}"
        for node in tree.body:
            if isinstance(node, ast.Assign) and len(node.targets) == 1 and isinstance(node.targets[0], ast.Name):
                self.constants[node.targets[0].id] = node.value

    def hit(self, node, primitive):
        text = self.lines[node.lineno - 1].strip() if node.lineno <= len(self.lines) else ""
        self.hits.append(Hit(self.relative, node.lineno, primitive, text))

    def _qualified(self, func):
        """"os.replace" for os.replace(...) or replace(...) imported from os; else None."""
        parts, node = [], func
        while isinstance(node, ast.Attribute):
            parts.insert(0, node.attr)
            node = node.value
        if parts and isinstance(node, ast.Name) and node.id in self.modules:
            return ".".join([self.modules[node.id]] + parts)
        if isinstance(func, ast.Name) and func.id in self.imported:
            return self.imported[func.id]
        return None

    def _flags_written(self, node, depth=0):
        unknown = False
        for part in ast.walk(node):
            name = part.attr if isinstance(part, ast.Attribute) else part.id if isinstance(part, ast.Name) else None
            if name is None or (isinstance(part, ast.Name) and name in self.modules):
                continue
            if name in WRITE_FLAGS:
                return True
            if name.startswith("O_"):
                continue
            if isinstance(part, ast.Name) and name in self.constants and depth < 4:
                found = self._flags_written(self.constants[name], depth + 1)
                if found:
                    return True
                unknown = unknown or found is None
            elif isinstance(part, ast.Name):
                unknown = True
        return None if unknown else False

    def _write_mode(self, mode, unknown_counts):
        if mode is None:
            return False
        text = _literal_text(mode)
        if text is None:
            return unknown_counts
        return bool(set(text) & set("wax+"))

    def visit_Call(self, node):
        func = node.func
        qualified = self._qualified(func)
        module, _, name = (qualified or "").rpartition(".")
        if qualified == "os.open":
            flags = _argument(node, 1, "flags")
            if flags is not None and self._flags_written(flags) is not False:
                self.hit(node, "os.open")
        elif module == "os" and name in OS_CALLS:
            self.hit(node, qualified)
        elif module == "shutil" and name in SHUTIL_CALLS:
            self.hit(node, qualified)
        elif module == "tempfile" and name in TEMPFILE_DIR:
            if _argument(node, TEMPFILE_DIR[name], "dir") is not None:
                self.hit(node, qualified + "(dir=)")
        elif module == "urllib.request" and name == "urlretrieve" and len(node.args) + len(node.keywords) > 1:
            self.hit(node, "urlretrieve")
        elif isinstance(func, ast.Name) and func.id == "open" and func.id not in self.imported:
            if self._write_mode(_argument(node, 1, "mode"), unknown_counts=True):
                self.hit(node, "open")
        elif isinstance(func, ast.Attribute) and func.attr == "open":
            receiver = func.value.id if isinstance(func.value, ast.Name) else None
            if receiver in self.modules and self.modules[receiver] in MODULE_OPENS:
                if self._write_mode(_argument(node, 1, "mode"), unknown_counts=True):
                    self.hit(node, f"{self.modules[receiver]}.open")
            elif receiver not in self.modules and receiver not in self.imported:
                if self._write_mode(_argument(node, 0, "mode"), unknown_counts=False):
                    self.hit(node, "Path.open")
        elif isinstance(func, ast.Attribute) and func.attr in PATH_METHODS:
            receiver = func.value.id if isinstance(func.value, ast.Name) else None
            if receiver in self.modules or receiver in self.imported or receiver in ("self", "cls"):
                pass   # a module's function, or this class's own method
            elif func.attr == "replace" and (len(node.args) != 1 or node.keywords):
                pass   # str.replace and the like
            else:
                self.hit(node, "Path." + func.attr if func.attr != "save" else ".save")
        self.generic_visit(node)


def scan_python(relative, text):
    tree = ast.parse(text, filename=relative)
    scan = _PythonScan(relative, text.splitlines(), tree)
    scan.visit(tree)
    return scan.hits


# ---------------------------------------------------------------------------------------
# The tree and the list


def product_sources(root):
    for top in ("src", "engine"):
        folder = root / top
        if not folder.is_dir():
            continue
        for path in sorted(folder.rglob("*")):
            if path.is_file() and (path.suffix in CPP_SUFFIXES or path.suffix == ".py"):
                yield path


def scan_tree(root):
    """Every path-based write of the product sources under `root`."""
    root = Path(root)
    files = [(path, path.read_text(encoding="utf-8", errors="replace")) for path in product_sources(root)]
    aliases = filesystem_aliases(text for path, text in files if path.suffix != ".py")
    hits = []
    for path, text in files:
        relative = path.relative_to(root).as_posix()
        hits.extend(scan_python(relative, text) if path.suffix == ".py" else scan_cpp(relative, text, aliases))
    return hits


@dataclasses.dataclass(frozen=True)
class Allowance:
    path: str
    primitives: frozenset   # empty: every primitive (a unit that implements the held folder)
    reason: str
    line: int


def read_allowed(text):
    """The entries of an allowed list: "PATH  PRIMITIVE[,PRIMITIVE...]|*  -- REASON"."""
    entries, problems = [], []
    for number, line in enumerate(text.splitlines(), 1):
        line = line.strip()
        if not line or line.startswith("#"):
            continue
        head, separator, reason = line.partition(" -- ")
        fields = head.split()
        if not separator or len(fields) != 2 or not reason.strip():
            problems.append(f"path_writes_allowed.txt:{number}: want \"PATH PRIMITIVES -- REASON\": {line}")
            continue
        primitives = frozenset() if fields[1] == "*" else frozenset(fields[1].split(","))
        entries.append(Allowance(fields[0], primitives, reason.strip(), number))
    return entries, problems


def check(root, allowed_text):
    """The breaches under `root`: each hit no entry allows, and each entry that allows
    nothing (the write it named is gone: remove the entry)."""
    entries, breaches = read_allowed(allowed_text)
    used = set()
    for hit in scan_tree(root):
        entry = next((e for e in entries if e.path == hit.path and (not e.primitives or hit.primitive in e.primitives)),
                     None)
        if entry is None:
            breaches.append(f"{hit}  (write through a held folder, or name a private folder in path_writes_allowed.txt)")
        else:
            used.add((entry.line, hit.primitive if entry.primitives else "*"))
    for entry in entries:
        for primitive in sorted(entry.primitives) or ["*"]:
            if (entry.line, primitive) not in used:
                breaches.append(f"path_writes_allowed.txt:{entry.line}: {entry.path} has no {primitive} any more: "
                                "remove it from the list")
    return breaches
