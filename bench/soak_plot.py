#!/usr/bin/env python3
"""Draws the two soak tables of bench/player_soak.sh as one SVG: resident
memory and CPU (player + X server) per minute, Orvanta beside mpv.
usage: soak_plot.py ORVANTA_TABLE MPV_TABLE OUT.svg TITLE"""
import sys


def read(path):
    rows = []
    with open(path, encoding="utf-8") as f:
        for line in f:
            parts = line.split()
            if parts and parts[0].isdigit() and len(parts) >= 4:
                rows.append((int(parts[0]), float(parts[1]), float(parts[2]) + float(parts[3])))
    return rows


def panel(x0, y0, w, h, title, unit, series):
    out = [f'<text x="{x0}" y="{y0 - 8}" font-size="13">{title}</text>']
    points = [p for _, rows, _ in series for p in rows]
    if not points:
        return out
    xmax = max(m for m, _ in points) or 1
    ymax = max(v for _, v in points) * 1.1 or 1
    out.append(f'<rect x="{x0}" y="{y0}" width="{w}" height="{h}" fill="none" stroke="#999"/>')
    for i in range(5):
        v = ymax * i / 4
        y = y0 + h - h * i / 4
        out.append(f'<text x="{x0 - 6}" y="{y + 4}" font-size="10" text-anchor="end">{v:.0f}{unit}</text>')
        out.append(f'<line x1="{x0}" y1="{y}" x2="{x0 + w}" y2="{y}" stroke="#eee"/>')
    for m in range(0, xmax + 1, max(1, xmax // 6)):
        x = x0 + w * m / xmax
        out.append(f'<text x="{x}" y="{y0 + h + 14}" font-size="10" text-anchor="middle">{m}</text>')
    for name, rows, colour in series:
        path = " ".join(f"{x0 + w * m / xmax:.1f},{y0 + h - h * v / ymax:.1f}" for m, v in rows)
        out.append(f'<polyline points="{path}" fill="none" stroke="{colour}" stroke-width="2"/>')
    return out


def main():
    orvanta, mpv, target, title = read(sys.argv[1]), read(sys.argv[2]), sys.argv[3], sys.argv[4]
    colours = (("Orvanta", "#F44336"), ("mpv", "#555555"))
    memory = [(n, [(m, r) for m, r, _ in rows], c) for (n, c), rows in zip(colours, (orvanta, mpv))]
    cpu = [(n, [(m, p) for m, _, p in rows], c) for (n, c), rows in zip(colours, (orvanta, mpv))]
    parts = ['<svg xmlns="http://www.w3.org/2000/svg" width="760" height="300" font-family="sans-serif">',
             '<rect width="100%" height="100%" fill="white"/>',
             f'<text x="20" y="20" font-size="14">Soak, {title}: per minute of playback</text>']
    parts += panel(60, 50, 300, 200, "resident memory", " MB", memory)
    parts += panel(440, 50, 300, 200, "CPU, player + X server", "%", cpu)
    for i, (name, colour) in enumerate(colours):
        parts.append(f'<rect x="{60 + 120 * i}" y="278" width="14" height="4" fill="{colour}"/>')
        parts.append(f'<text x="{80 + 120 * i}" y="284" font-size="11">{name}</text>')
    parts.append('<text x="400" y="284" font-size="11">minutes</text>')
    parts.append("</svg>")
    with open(target, "w", encoding="utf-8") as f:
        f.write("\n".join(parts) + "\n")


if __name__ == "__main__":
    main()
