#!/usr/bin/env python3
"""Counts class-wide state in the sources tracked by git.

  scripts/count_state.py [--list] [--all] [--at REVISION]

--list names every field, hook and class counted; --at counts a committed revision instead of
the working tree.

Counted (game folders only; --all adds tests/, bench/, fuzz/ and tools/):
- class-static mutable fields: static data members declared in a class or struct body that are
  not const or constexpr (a member template counts once); ResetHook members included.
- reset hooks: constructions of a ResetHook with a hook, and Runtime::OnReset calls outside the
  engine's Runtime; a hook inside a class template counts once per class that derives from it.
  A hook types defaults again when it sets a field to a literal or clears two or more fields one
  by one (in place of assigning a fresh state struct).
- all-static classes: classes and structs with at least one member whose members (nested types,
  aliases, friends and deleted special members aside) are all static; such a class holds state
  when it has a class-static mutable field or the .cpp of the same name registers a reset hook
  or keeps a mutable static variable.

The parse is textual (comments and literals stripped, braces followed); it reads the code as
this project formats it.
"""
import os
import io
import re
import subprocess
import sys
import tarfile
import tempfile
from collections import defaultdict

NON_GAME = ("tests/", "bench/", "fuzz/", "tools/")


def strip(text):
    """Blanks comments, string and character literals, keeping newlines."""
    out = []
    i, n = 0, len(text)
    while i < n:
        c = text[i]
        if text.startswith("//", i):
            j = text.find("\n", i)
            j = n if j < 0 else j
            i = j
        elif text.startswith("/*", i):
            j = text.find("*/", i + 2)
            j = n if j < 0 else j + 2
            out.append(re.sub(r"[^\n]", " ", text[i:j]))
            i = j
        elif c == 'R' and text.startswith('R"', i) and not (i and (text[i - 1].isalnum() or text[i - 1] == '_')):
            k = text.find("(", i)
            delim = ")" + text[i + 2:k] + '"'
            j = text.find(delim, k)
            j = n if j < 0 else j + len(delim)
            out.append('""' + re.sub(r"[^\n]", "", text[i:j]))
            i = j
        elif c in "\"'":
            if c == "'" and i and text[i - 1].isalnum() and i + 1 < n and text[i + 1].isalnum():
                out.append(c)  # digit separator
                i += 1
                continue
            j = i + 1
            while j < n and text[j] != c:
                j += 2 if text[j] == "\\" else 1
            out.append(c + c)
            i = j + 1
        else:
            out.append(c)
            i += 1
    return "".join(out)


def drop_angles(s):
    """Removes template argument lists (a<b<c>>) so that types with parentheses read as one word."""
    prev = None
    while prev != s:
        prev = s
        s = re.sub(r"<[^<>;{}]*>", "", s)
    return s


CLASS_HEAD = re.compile(r"(?:^|[\s;])(?:template\s*<.*>\s*)?(class|struct|union)\s+(?:\[\[[^\]]*\]\]\s*)?([A-Za-z_]\w*)[^()]*$", re.S)
# A hook that types a default again: it sets a field to a literal ("x = false", "a = b = 0"), or it
# clears fields one by one (two or more clear() or reset() calls).
LITERAL = re.compile(r"(?:^|[\s;{(])[\w.:]+\s*=\s*(true|false|nullptr|-?[0-9]|\"|'|\{\s*[0-9])|\s=\s*\w+\s*=")
CLEARS = re.compile(r"\.(clear|reset)\(\)")


def Retyped(body):
    return bool(LITERAL.search(body)) or len(CLEARS.findall(body)) >= 2


# A mutable variable with static storage in a .cpp: "static State state;", "static T x = ...".
MUTABLE_STATIC = re.compile(r"^\s*static\s+(?!const\b|constexpr\b|inline\b)[\w:<>, *&]+\s+\w+\s*(;|=|\{)", re.M)
ACCESS = re.compile(r"^\s*(public|private|protected)\s*:\s*")


class Klass:
    def __init__(self, name, path, template):
        self.name, self.path, self.template = name, path, template
        self.fields = []
        self.members = 0
        self.static_members = 0


def parse(path, text):
    """Returns the classes of one file and the reset hooks it constructs."""
    src = strip(text)
    src = re.sub(r"^\s*#.*$", "", src, flags=re.M)  # preprocessor lines
    classes = []
    stack = []  # (kind, klass or None)
    stmt = []
    i, n = 0, len(src)

    def member(statement, klass):
        s = ACCESS.sub("", statement.strip())
        while ACCESS.match(s):
            s = ACCESS.sub("", s)
        if not s or re.match(r"(using|typedef|friend|static_assert|enum|template\s*<[^>]*>\s*(class|struct|using))\b", s):
            return
        if re.search(r"=\s*delete\s*$", s):
            return
        flat = drop_angles(s)
        is_static = re.match(r"(template\s*<.*?>\s*)?(\[\[[^\]]*\]\]\s*)?(inline\s+)?static\b", s, re.S) is not None
        klass.members += 1
        if not is_static:
            return
        klass.static_members += 1
        if "(" in flat.split("=")[0]:
            return  # a function
        if re.search(r"\b(const|constexpr|constinit\s+const)\b", flat.split("=")[0]):
            return
        for part in flat.split("=")[0].split("{")[0].split(","):
            words = re.findall(r"[A-Za-z_]\w*", part)
            if words:
                klass.fields.append(words[-1])

    while i < n:
        c = src[i]
        if c == "{":
            head = "".join(stmt)
            top = stack[-1] if stack else ("namespace", None)
            m = CLASS_HEAD.search(drop_angles(head)) if "=" not in head.split("(")[0] or head.strip().startswith("template") else None
            if m and not re.search(r"\benum\s+(class|struct)\b", head):
                k = Klass(m.group(2), path, bool(re.search(r"^\s*template\b", head.strip()) or (top[0] == "class" and top[1].template)))
                classes.append(k)
                k.start, k.nested = i, top[0] == "class"
                stack.append(("class", k))
                stmt = []
            elif re.search(r"\bnamespace\b[\w\s:]*$", head) or re.search(r'extern\s*""\s*$', head):
                stack.append(("namespace", None))
                stmt = []
            else:
                if top[0] == "class" and not re.search(r"\benum\b", head):
                    s = ACCESS.sub("", head.strip())
                    if s:
                        member(s, top[1])
                stack.append(("other", None))
                stmt = []
            i += 1
            continue
        if c == "}":
            if stack:
                kind, k = stack.pop()
                if kind == "class":
                    k.end = i
            stmt = []
            i += 1
            continue
        if c == ";":
            top = stack[-1] if stack else ("namespace", None)
            if top[0] == "class":
                member("".join(stmt), top[1])
            stmt = []
            i += 1
            continue
        if c == ":" and stack and stack[-1][0] == "class":
            tail = "".join(stmt)
            if re.search(r"^\s*(public|private|protected)\s*$", tail) and not src.startswith("::", i):
                stmt = []
                i += 1
                continue
        stmt.append(c)
        i += 1

    pattern = r"\bResetHook\s+[\w:]+\s*[({]|\bResetHook\s*[({]\s*\["
    if not path.startswith("engine/Runtime."):
        pattern += r"|\bRuntime::OnReset\s*\("
    hooks = [m.start() for m in re.finditer(pattern, src)]
    retyped = [p for p in hooks if Retyped(HookBody(src, p))]
    return classes, hooks, retyped, src


def HookBody(src, at):
    """The text of the hook's argument list, parentheses balanced."""
    start = src.find("(", at) if src[at:].lstrip().startswith("Runtime") else min(
        x for x in (src.find("(", at), src.find("{", at)) if x >= 0)
    depth, i = 0, start
    while i < len(src):
        depth += src[i] in "({[" and 1 or 0
        depth -= src[i] in ")}]" and 1 or 0
        if depth == 0:
            return src[start:i + 1]
        i += 1
    return src[start:]


def main():
    listing = "--list" in sys.argv
    everything = "--all" in sys.argv
    root = subprocess.run(["git", "rev-parse", "--show-toplevel"], capture_output=True, text=True, check=True).stdout.strip()
    os.chdir(root)
    if "--at" in sys.argv:
        revision = sys.argv[sys.argv.index("--at") + 1]
        files = subprocess.run(["git", "ls-tree", "-r", "--name-only", revision], capture_output=True, text=True,
                               check=True).stdout.split()
        files = [f for f in files if f.endswith((".h", ".cpp", ".hpp", ".cc"))]
        snapshot = tempfile.TemporaryDirectory()
        archive = subprocess.run(["git", "archive", "--format=tar", revision, *files], capture_output=True, check=True)
        with tarfile.open(fileobj=io.BytesIO(archive.stdout)) as tar:
            tar.extractall(snapshot.name)
        os.chdir(snapshot.name)
    else:
        files = subprocess.run(["git", "ls-files", "*.h", "*.cpp", "*.hpp", "*.cc"], capture_output=True, text=True,
                               check=True).stdout.split()
    if not everything:
        files = [f for f in files if not f.startswith(NON_GAME)]
    classes, hooks_by_file, retyped_by_file, sources = [], {}, {}, {}
    for f in files:
        with open(f, encoding="utf-8", errors="replace") as fh:
            cs, hooks, retyped, src = parse(f, fh.read())
        retyped_by_file[f] = len(retyped)
        classes += cs
        hooks_by_file[f] = hooks
        sources[f] = src

    # A hook inside a class template runs once per class deriving from the template.
    for f, positions in list(hooks_by_file.items()):
        count = len(positions)
        for k in (k for k in classes if k.path == f and k.template and not k.nested):
            inside = sum(1 for p in positions if k.start < p < k.end)
            if not inside:
                continue
            users = set()
            for other in sources.values():
                users |= set(re.findall(r"(?:class|struct)\s+(\w+)[^{;]*?:\s*(?:public\s+)?[\w:]*\b" + re.escape(k.name) + r"\s*<", other))
            count += inside * (max(1, len(users)) - 1)
            if listing:
                print(f"template {k.name} ({f}): {inside} hook(s) x {len(users)} deriving classes: {', '.join(sorted(users))}")
        hooks_by_file[f] = count

    fields = [(k, name) for k in classes for name in k.fields]
    per_class = defaultdict(list)
    for k, name in fields:
        per_class[(k.path, k.name)].append(name)
    hook_total = sum(hooks_by_file.values())
    all_static = [k for k in classes if k.members and k.members == k.static_members]

    def holds_state(k):
        if k.fields:
            return True
        stem = os.path.splitext(k.path)[0] + ".cpp"
        return hooks_by_file.get(stem, 0) > 0 or bool(MUTABLE_STATIC.search(sources.get(stem, "")))

    stateful = [k for k in all_static if holds_state(k)]
    if listing:
        print("\nclass-static mutable fields:")
        for (path, name), names in sorted(per_class.items()):
            print(f"  {path}: {name}: {', '.join(names)}")
        print("\nreset hooks per file:")
        for f, h in sorted(hooks_by_file.items()):
            if h:
                print(f"  {f}: {h}" + (f" ({retyped_by_file[f]} typing defaults)" if retyped_by_file[f] else ""))
        print("\nall-static classes holding state:")
        for k in stateful:
            print(f"  {k.path}: {k.name}")
        print("\nall-static classes without state:")
        for k in all_static:
            if k not in stateful:
                print(f"  {k.path}: {k.name}")
        print()
    print(f"class-static mutable fields: {len(fields)} in {len(per_class)} classes "
          f"({sum(1 for v in per_class.values() if len(v) > 1)} classes with more than one)")
    print(f"reset hooks: {hook_total} ({sum(retyped_by_file.values())} type defaults again, field by field)")
    print(f"all-static classes: {len(all_static)} ({len(stateful)} hold state)")


if __name__ == "__main__":
    main()
