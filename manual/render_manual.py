#!/usr/bin/env python3
"""Renders the user manual (Markdown files, in the order given) into one
HTML page. Knows the Markdown this manual uses: headings with an optional
{#anchor}, paragraphs, bullet and numbered lists, tables, code spans and
blocks, **bold**, *emphasis*, [links](url) and ![pictures](file.png)
(the pictures lie beside the page). Needs nothing but python3."""

import html
import re
import sys

TITLE = "Orvane ZurErudiz Manual"

STYLE = """
body { font-family: sans-serif; max-width: 52em; margin: 2em auto; padding: 0 1em; line-height: 1.45; color: #222; }
h1, h2, h3 { color: #1a3b5d; }
h2 { border-bottom: 1px solid #ccd; padding-bottom: .2em; margin-top: 2em; }
code { background: #f2f2f5; padding: 0 .2em; }
pre { background: #f2f2f5; padding: .6em; overflow-x: auto; }
table { border-collapse: collapse; margin: .6em 0; }
th, td { border: 1px solid #ccd; padding: .25em .5em; text-align: left; vertical-align: top; }
nav ul { columns: 2; }
img { max-width: 100%; border: 1px solid #ccd; margin: .4em 0; display: block; }
"""


def slug(text):
    s = re.sub(r"[^a-z0-9]+", "-", text.lower()).strip("-")
    return s or "section"


def inline(text):
    parts = re.split(r"(`[^`]*`)", text)
    out = []
    for p in parts:
        if len(p) >= 2 and p.startswith("`") and p.endswith("`"):
            out.append("<code>" + html.escape(p[1:-1]) + "</code>")
            continue
        p = html.escape(p, quote=False)
        p = re.sub(r"\*\*(.+?)\*\*", r"<strong>\1</strong>", p)
        p = re.sub(r"(?<![\w*])\*(?!\s)(.+?)(?<!\s)\*(?![\w*])", r"<em>\1</em>", p)
        p = re.sub(r"!\[([^\]]*)\]\(([^)\s]+)\)",
                   lambda m: '<img src="%s" alt="%s" title="%s">' % (html.escape(m.group(2)), m.group(1), m.group(1)), p)
        p = re.sub(r"\[([^\]]+)\]\(([^)\s]+)\)",
                   lambda m: '<a href="%s">%s</a>' % (html.escape(m.group(2)), m.group(1)), p)
        out.append(p)
    return "".join(out)


def render(lines):
    body = []
    toc = []
    i = 0
    para = []

    def flush_para():
        if para:
            body.append("<p>" + inline(" ".join(para)) + "</p>")
            para.clear()

    while i < len(lines):
        line = lines[i].rstrip("\n")
        stripped = line.strip()
        if stripped.startswith("```"):
            flush_para()
            block = []
            i += 1
            while i < len(lines) and not lines[i].strip().startswith("```"):
                block.append(lines[i].rstrip("\n"))
                i += 1
            body.append("<pre><code>" + html.escape("\n".join(block)) + "</code></pre>")
            i += 1
            continue
        m = re.match(r"^(#{1,4})\s+(.*?)\s*(\{#([\w-]+)\})?$", stripped)
        if m:
            flush_para()
            level = len(m.group(1))
            text = m.group(2)
            anchor = m.group(4) or slug(text)
            body.append('<h%d id="%s">%s</h%d>' % (level, anchor, inline(text), level))
            if level in (2, 3):
                toc.append((level, anchor, text))
            i += 1
            continue
        if stripped.startswith("|"):
            flush_para()
            rows = []
            while i < len(lines) and lines[i].strip().startswith("|"):
                rows.append([c.strip() for c in lines[i].strip().strip("|").split("|")])
                i += 1
            out = ["<table>"]
            for n, row in enumerate(rows):
                if n == 1 and all(re.fullmatch(r":?-+:?", c) for c in row):
                    continue
                tag = "th" if n == 0 else "td"
                out.append("<tr>" + "".join("<%s>%s</%s>" % (tag, inline(c), tag) for c in row) + "</tr>")
            out.append("</table>")
            body.append("\n".join(out))
            continue
        lm = re.match(r"^(\s*)([-*]|\d+\.)\s+(.*)$", line)
        if lm:
            flush_para()
            ordered = lm.group(2)[0].isdigit()
            items = []
            while i < len(lines):
                lm = re.match(r"^(\s*)([-*]|\d+\.)\s+(.*)$", lines[i].rstrip("\n"))
                if lm:
                    items.append(lm.group(3))
                elif lines[i].startswith("  ") and lines[i].strip() and items:
                    items[-1] += " " + lines[i].strip()
                else:
                    break
                i += 1
            tag = "ol" if ordered else "ul"
            body.append("<%s>%s</%s>" % (tag, "".join("<li>" + inline(t) + "</li>" for t in items), tag))
            continue
        if not stripped:
            flush_para()
        else:
            para.append(stripped)
        i += 1
    flush_para()
    return body, toc


def main():
    if len(sys.argv) < 3:
        sys.exit("usage: render_manual.py OUT.html SOURCE.md...")
    lines = []
    for src in sys.argv[2:]:
        with open(src, encoding="utf-8") as f:
            lines.extend(f.readlines())
            lines.append("\n")
    body, toc = render(lines)
    nav = ['<nav><h2 id="contents">Contents</h2><ul>']
    for level, anchor, text in toc:
        if level == 2:
            nav.append('<li><a href="#%s">%s</a></li>' % (anchor, inline(text)))
    nav.append("</ul></nav>")
    page = ["<!DOCTYPE html>", '<html lang="en"><head><meta charset="utf-8">',
            "<title>%s</title>" % TITLE, "<style>%s</style></head><body>" % STYLE]
    page.append(body[0] if body else "")
    page.extend(nav)
    page.extend(body[1:])
    page.append("</body></html>")
    tmp = sys.argv[1] + ".tmp"
    with open(tmp, "w", encoding="utf-8") as f:
        f.write("\n".join(page) + "\n")
    import os
    os.replace(tmp, sys.argv[1])


if __name__ == "__main__":
    main()
