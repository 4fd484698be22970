#!/usr/bin/env python3
"""No Repeater sits straight in a Qt Quick layout in the program's QML.

A layout that loses a child while it arranges its items reads the deleted item (a crash in Qt
6.4): a Repeater whose rows come and go sits in a Column or Row, or the rows are a list view."""
import os
import re
import sys
import unittest

SRC = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "src")
LAYOUTS = {"RowLayout", "ColumnLayout", "GridLayout", "StackLayout"}
OPENING = re.compile(r"(?:([A-Za-z_][\w.]*)\s*)?\{|\}")


def code_of(line):
    """The line without strings and comments, so their braces do not count."""
    line = re.sub(r'"(?:\\.|[^"\\])*"', '""', line)
    line = re.sub(r"'(?:\\.|[^'\\])*'", "''", line)
    return line.split("//", 1)[0]


def objects(text):
    """(line, type, enclosing type) of every object opened in QML text; JavaScript blocks
    count as unnamed."""
    stack = []
    found = []
    for number, line in enumerate(text.splitlines(), 1):
        for match in OPENING.finditer(code_of(line)):
            if match.group(0) == "}":
                if stack:
                    stack.pop()
                continue
            name = match.group(1) or ""
            if name[:1].isupper():
                enclosing = next((n for n in reversed(stack) if n[:1].isupper()), None)
                found.append((number, name, enclosing))
            stack.append(name)
    return found


def layout_components(files):
    """Names of the module's own types whose root object is a layout and which take their
    children into it (no default property of their own)."""
    names = set()
    for path, text in files.items():
        if "default property" in text:
            continue
        roots = objects(text)
        if roots and roots[0][2] is None and roots[0][1] in LAYOUTS:
            names.add(os.path.splitext(os.path.basename(path))[0])
    return names


def repeaters_in_layouts(files):
    layouts = LAYOUTS | layout_components(files)
    return [f"{path}:{line}: Repeater straight in {enclosing}"
            for path, text in sorted(files.items())
            for line, name, enclosing in objects(text)
            if name == "Repeater" and enclosing in layouts]


class Scanner(unittest.TestCase):
    def test_cases(self):
        cases = [
            ("ColumnLayout {\n  Repeater { model: 3; Item {} }\n}\n", ["A.qml:2: Repeater straight in ColumnLayout"]),
            ("Item {\n  delegate: RowLayout {\n    Repeater {}\n  }\n}\n", ["A.qml:3: Repeater straight in RowLayout"]),
            ("ColumnLayout {\n  Column {\n    Repeater {}\n  }\n}\n", []),
            ("ColumnLayout {\n  Text { text: \"{\" } // }\n  Column { Repeater {} }\n}\n", []),
            ("ColumnLayout {\n  function f() { if (x) { return } }\n  Repeater {}\n}\n",
             ["A.qml:3: Repeater straight in ColumnLayout"]),
        ]
        for text, expected in cases:
            with self.subTest(text=text):
                self.assertEqual(repeaters_in_layouts({"A.qml": text}), expected)

    def test_own_layout_types_count_unless_they_redirect_their_children(self):
        files = {
            "Stack.qml": "ColumnLayout {\n  spacing: 4\n}\n",
            "Box.qml": "ColumnLayout {\n  default property alias content: inner.data\n  Column { id: inner }\n}\n",
            "Page.qml": "Item {\n  Stack { Repeater {} }\n  Box { Repeater {} }\n}\n",
        }
        self.assertEqual(repeaters_in_layouts(files), ["Page.qml:2: Repeater straight in Stack"])


class Program(unittest.TestCase):
    maxDiff = None

    def test_no_repeater_straight_in_a_layout(self):
        files = {}
        for folder, _, names in os.walk(SRC):
            for name in names:
                if name.endswith(".qml"):
                    path = os.path.join(folder, name)
                    with open(path, encoding="utf-8") as f:
                        files[os.path.relpath(path, SRC)] = f.read()
        self.assertGreater(len(files), 0)
        self.assertEqual(repeaters_in_layouts(files), [])


if __name__ == "__main__":
    sys.exit(0 if unittest.main(exit=False).result.wasSuccessful() else 1)
