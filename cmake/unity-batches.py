#!/usr/bin/env python3
"""unity-batches.py <batch size> (@<target> <source…>)…: splits each target's sources into unity batches whose
file-local names never meet.

A unity build compiles several sources as one, so two sources that each define a helper of the same name in an
anonymous namespace, as `static`, as a namespace-scope constant or as a local type break the batch. This reads each
source's names of that kind and packs the sources, in their given order, into batches of at most <batch size> whose
sets do not overlap. It prints one line per source, `<target>|<batch>|<source>`, for CMake to read.

The reading is a light tokenizer, not a compiler: it errs towards seeing a name where there is none, which only
makes a batch smaller. A source that includes the X11 headers compiles alone: their macros (None, Bool, Status…)
would break the sources after it.
"""
import re
import sys

ALONE = re.compile(r"^\s*#\s*include\s*<X11/", re.M)
TOKEN = re.compile(r"[A-Za-z_][A-Za-z0-9_]*|::|.", re.S)
# Macros that open a test or a test fixture at namespace scope: their own names are unique across the program.
IGNORED = {"TEST", "TEST_F", "TEST_P", "TYPED_TEST", "TYPED_TEST_SUITE", "INSTANTIATE_TEST_SUITE_P",
           "INSTANTIATE_TYPED_TEST_SUITE_P", "TYPED_TEST_SUITE_P", "REGISTER_TYPED_TEST_SUITE_P", "operator",
           "GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST", "Q_DECLARE_METATYPE", "Q_OBJECT"}
KEYWORDS = {"static", "constexpr", "const", "inline", "extern", "thread_local", "constinit", "consteval",
            "template", "typename", "auto", "void", "int", "bool", "char", "double", "float", "long", "unsigned",
            "signed", "short", "size_t", "std", "struct", "class", "enum", "union", "using", "namespace",
            "volatile", "mutable", "explicit", "noexcept", "return", "if", "for", "while"}


def strip(text):
    """Drops comments, preprocessor lines, string and character literals (raw strings too)."""
    out = []
    i, n = 0, len(text)
    at_line_start = True
    while i < n:
        c = text[i]
        if at_line_start and c == "#":
            # A directive, with its continuation lines.
            while i < n and text[i] != "\n":
                i += 2 if text[i] == "\\" else 1
            continue
        if c == "\n":
            at_line_start = True
            out.append(c)
            i += 1
            continue
        if not c.isspace():
            at_line_start = False
        if text.startswith("//", i):
            while i < n and text[i] != "\n":
                i += 1
            continue
        if text.startswith("/*", i):
            j = text.find("*/", i + 2)
            i = n if j < 0 else j + 2
            continue
        m = re.match(r'(?:u8|u|U|L)?R"([^(\s]*)\(', text[i:i + 40])
        if m and (i == 0 or not (text[i - 1].isalnum() or text[i - 1] == "_")):
            end = text.find(")" + m.group(1) + '"', i + m.end())
            i = n if end < 0 else end + len(m.group(1)) + 2
            out.append('""')
            continue
        if c in "\"'":
            if c == "'" and i > 0 and text[i - 1].isalnum() and text[i - 1:i] not in ("L", "u", "U", "8"):
                # A digit separator (1'000).
                i += 1
                continue
            j = i + 1
            while j < n and text[j] != c:
                j += 2 if text[j] == "\\" else 1
            i = j + 1
            out.append('""')
            continue
        out.append(c)
        i += 1
    return "".join(out)


def local_names(path):
    """The names a source declares that a neighbour in its batch could meet."""
    try:
        text = open(path, encoding="utf-8", errors="replace").read()
    except OSError:
        return set()
    tokens = [t for t in TOKEN.findall(strip(text)) if not t.isspace()]
    names = set()
    # Each open brace's kind: "anon" (anonymous namespace), "ns" (named namespace), "other".
    scopes = []
    statement = []
    i = 0
    while i < len(tokens):
        t = tokens[i]
        at_namespace_scope = all(s in ("anon", "ns") for s in scopes)
        if t == "{":
            if at_namespace_scope:
                if statement[-1:] == ["namespace"] or (statement and statement[0] == "namespace"):
                    kind = "anon" if statement[-1:] == ["namespace"] else "ns"
                    scopes.append(kind)
                    statement = []
                    i += 1
                    continue
                note(statement + ["{"], "anon" in scopes, names)
                statement = ["{"]
            scopes.append("other")
            i += 1
            continue
        if t == "}":
            if scopes:
                scopes.pop()
            if all(s in ("anon", "ns") for s in scopes) and statement[:1] != ["{"]:
                statement = []
            i += 1
            continue
        if at_namespace_scope:
            if t == ";":
                if statement[:1] != ["{"]:
                    note(statement + [";"], "anon" in scopes, names)
                statement = []
            else:
                if statement[:1] == ["{"]:
                    # What follows a braced body up to its `;`: declarators (`} name;`), or a new statement.
                    statement = []
                statement.append(t)
        i += 1
    return names


def note(statement, anonymous, names):
    """Adds the name one namespace-scope statement declares, when it is file-local or may clash in a batch."""
    s = list(statement)
    # Drops leading template headers and attributes.
    while s and s[0] == "template":
        depth, j = 0, 1
        while j < len(s):
            if s[j] == "<":
                depth += 1
            elif s[j] == ">":
                depth -= 1
                if depth == 0:
                    break
            j += 1
        s = s[j + 1:]
    if not s:
        return
    if s[0] == "namespace" and len(s) > 2 and s[2] == "=":
        names.add(s[1])
        return
    if s[0] == "using":
        if len(s) > 2 and s[1] != "namespace" and s[2] == "=":
            names.add(s[1])
        return
    if s[0] == "extern" or s[0] == "friend":
        return
    head = s[0]
    kind = None
    for k in ("struct", "class", "union", "enum"):
        if k in s[:3]:
            kind = k
            break
    # Namespace-scope constants have internal linkage; so has whatever is `static` or anonymous.
    internal = anonymous or head == "static" or "constexpr" in s[:4] or (
        "const" in s[:3] and "(" not in s[: s.index("const")])
    if kind:
        j = s.index(kind) + 1
        while j < len(s) and s[j] in ("class", "struct", "[", "]") or (j < len(s) and s[j] == "alignas"):
            j += 1
        if j < len(s) and re.match(r"[A-Za-z_]", s[j]) and s[-1] == "{" or (j < len(s) and internal):
            if j < len(s) and re.match(r"[A-Za-z_]\w*$", s[j]) and s[j] not in KEYWORDS:
                # A class defined in a source: a second one of the same name breaks a batch even in a named
                # namespace.
                names.add(s[j])
        return
    if not internal:
        return
    # The declared name stands before the first `(`, `=`, `{`, `[` or `;`.
    for j, tok in enumerate(s):
        if tok in ("(", "=", "{", "[", ";"):
            k = j - 1
            if k >= 0 and re.match(r"[A-Za-z_]\w*$", s[k]) and s[k] not in KEYWORDS and s[k] not in IGNORED:
                names.add(s[k])
            return


def main():
    size = int(sys.argv[1])
    targets = {}
    target = None
    for argument in sys.argv[2:]:
        if argument.startswith("@"):
            target = argument[1:]
            targets[target] = []
        else:
            targets[target].append(argument)
    for target, sources in targets.items():
        batches = []  # [names, count]
        for source in sources:
            names = local_names(source)
            if ALONE.search(open(source, encoding="utf-8", errors="replace").read()):
                batches.append([set(), size])
                print(f"{target}|{len(batches) - 1}|{source}")
                continue
            for index, batch in enumerate(batches):
                if batch[1] < size and not (batch[0] & names):
                    batch[0] |= names
                    batch[1] += 1
                    break
            else:
                batches.append([set(names), 1])
                index = len(batches) - 1
            print(f"{target}|{index}|{source}")


if __name__ == "__main__":
    main()
